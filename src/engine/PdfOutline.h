#pragma once

#include "engine/Outline.h"

#include <cstddef>

class QIODevice;

namespace fin081::engine {

// Gives the PDF `written` (size bytes, a mapping of the file) `outline` as its document outline (bookmarks),
// which a reader opens beside the pages: each entry opens its page at its top; top-level entries show closed,
// their entries beneath. The outline goes into `out`, the same file positioned at its end, as an incremental
// update (new objects, the catalogue again, a cross-reference section pointing back to the first): what was
// written is not rewritten, so the cost follows the entries, not the pages. Pages are numbered from 1; an
// entry of a page the PDF lacks is an error. Throws a report Error: the PDF's when it cannot be read, out's
// error text when it refuses the writing. An empty outline adds nothing.
void appendOutline(const char* written, size_t size, QIODevice& out, const Outline& outline);

} // namespace fin081::engine
