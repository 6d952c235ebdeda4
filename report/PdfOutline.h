#pragma once

#include "report/Outline.h"

#include <cstdio>

class QIODevice;

namespace fin081::report {

// Copies the PDF read from `source` (from its start) into `out` with `outline` as its
// document outline (bookmarks), which a reader opens beside the pages: each entry opens its
// page at its top. Top-level entries show closed, their entries beneath. Pages are numbered
// from 1; an entry of a page the PDF lacks is an error. Throws a report Error: the PDF's
// when it cannot be read, out's error text when it refuses the writing.
void copyWithOutline(std::FILE* source, QIODevice& out, const Outline& outline);

} // namespace fin081::report
