#pragma once

#include <QSaveFile>

namespace fin081 {

// Puts a file written through QSaveFile in its place. Qt 6.4's commit() does not see a failed
// last flush (a full disk while the whole file still sat in the buffer) and would put an empty
// or cut file in the old one's place: the buffer is flushed first and its failure counts. The
// file's errorString() then tells why; the uncommitted file goes with the QSaveFile.
inline bool commitSaveFile(QSaveFile& file) {
    return file.flush() && file.commit();
}

} // namespace fin081
