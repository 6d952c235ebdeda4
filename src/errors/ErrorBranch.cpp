/*
 * Tells whether an error message carries the exact, case-sensitive online-posting marker.
 */
#include "errors/ErrorBranch.h"

namespace fin081 {

bool isAccountingPostingError(const QString& message) {
    return message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive);
}

} // namespace fin081
