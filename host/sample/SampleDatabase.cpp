#include "SampleDatabase.h"

#include "Error.h"

namespace fin081::sample {

QList<RowCount> create(const QString&, Scale, const Credentials&)
{
    throw db::Error(QStringLiteral("not yet"));
}

} // namespace fin081::sample
