/*
 * Holds SQL text with named parameters, renders it with the connection's dialect, and reads the
 * rows of a select into a buffer as navigation needs them, so a result is fetched only as far as
 * it is walked. Param values outlive changes of the text, matched by name without regard to case.
 * open() runs the beforeOpen hook, binds, selects, and registers the query with its database;
 * close() and reset() undo that registration. Field reads and edits one column of the query's
 * current buffered row. Every parameter must be bound before open() or exec().
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Session.h"

#include <QLocale>

namespace fin081::db {

// ---- Param

void Param::set(ParamType type, QVariant value) {
    type_ = type;
    value_ = std::move(value);
    bound_ = true;
}

// An Unknown type keeps the type bound before, so a Date parameter set to null this way still gets
// a date marker (on PostgreSQL, CAST(? AS date)).
void Param::setNull(ParamType type) {
    if (type != ParamType::Unknown)
        type_ = type;
    value_ = QVariant();
    bound_ = true;
}

// Back to unbound: rendering the text fails with "No value for parameter" until it is set again.
void Param::clear() {
    type_ = ParamType::Unknown;
    value_ = QVariant();
    bound_ = false;
}

// ---- Field

const QString& Field::name() const {
    return query_->columns_[index_].name;
}

FieldType Field::dataType() const {
    return query_->columns_[index_].type;
}

// On an open result with no rows, the row index points past the buffer and the value is null
// instead of an error.
QVariant Field::value() const {
    query_->requireActive("read a field");
    if (query_->row_ >= query_->fetchedCount())
        return {};
    return query_->rows_[query_->row_][index_];
}

bool Field::isNull() const {
    return value().isNull();
}

double Field::asFloat() const {
    return value().toDouble();
}

qint64 Field::asInteger() const {
    // A Double is truncated toward zero: 12.9 gives 12.
    const QVariant v = value();
    return v.typeId() == QMetaType::Double ? static_cast<qint64>(v.toDouble()) : v.toLongLong();
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (dataType()) {
    case FieldType::Float:
        // Fifteen significant digits, no locale: 1234.5 gives "1234.5" and 1e20 gives "1e+20".
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Date:
    case FieldType::DateTime:
        return displayText();
    default:
        return v.toString();
    }
}

QDate Field::asDate() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QByteArray Field::asBlob() const {
    return value().toByteArray();
}

QString Field::displayText() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    QLocale locale;
    // Without group separators, 1234567 shows as "1234567" in any locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (dataType()) {
    case FieldType::Float:
        return locale.toString(v.toDouble(), 'g', 15);
    case FieldType::Integer:
        return locale.toString(v.toLongLong());
    case FieldType::Date:
        return asDate().toString(kShortDateFormat);
    case FieldType::DateTime: {
        const QDateTime dt = asDateTime();
        // A time of exactly midnight is taken as a date alone and shown without the time.
        return dt.time() == QTime(0, 0) ? dt.toString(kShortDateFormat)
                                        : dt.toString(kShortDateFormat + QLatin1String(" HH:mm:ss"));
    }
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

void Field::setValue(const QVariant& value) {
    query_->requireActive("edit a field");
    if (query_->row_ >= query_->fetchedCount())
        throw Error(QStringLiteral("No current record to edit"));
    // Only the buffered row changes, converted to the column's type; nothing is sent to the
    // database.
    query_->rows_[query_->row_][index_] = toFieldValue(value, dataType());
}

// ---- Query

Query::Query(Database& database)
    : database_(&database) {}

Query::Query(QString databaseName)
    : databaseName_(std::move(databaseName)) {}

Query::~Query() {
    close();
}

Database& Query::database() {
    // A query made with a database name resolves it through the default session on every call.
    return database_ ? *database_ : Session::defaultSession().database(databaseName_);
}

const Dialect& Query::dialect() {
    return database().connection().dialect();
}

void Query::setText(const QString& text) {
    reparse(text.split(u'\n'));
}

void Query::setLines(const QStringList& lines) {
    reparse(lines);
}

void Query::addLine(const QString& line) {
    QStringList l = lines_;
    l << line;
    reparse(l);
}

void Query::clearText() {
    reparse({});
}

void Query::reparse(const QStringList& lines) {
    // The open result belongs to the old text, so it is closed before the text changes.
    close();
    lines_ = lines;
    parsed_ = ParsedSql::parse(lines_.join(u'\n'));
    // Values of parameters that drop out of the text are remembered, so that a name that
    // comes back (a section switched off and on again) has its value again.
    for (const Param& p : std::as_const(params_)) {
        // One set-aside value per name, the latest winning. With :a and :b, then a text with only
        // :a, :b waits here; when :b comes back, its value does too.
        setAside_.removeIf(
            [&](const Param& a) { return a.name().compare(p.name(), Qt::CaseInsensitive) == 0; });
        setAside_.append(p);
    }
    QList<Param> params;
    for (const QString& name : std::as_const(parsed_.names)) {
        auto same = [&](const Param& p) { return p.name().compare(name, Qt::CaseInsensitive) == 0; };
        const auto kept = std::find_if(setAside_.cbegin(), setAside_.cend(), same);
        params.append(kept != setAside_.cend() ? *kept : Param(name));
        setAside_.removeIf(same);
    }
    params_ = std::move(params);
}

Param* Query::findParam(const QString& name) {
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::param(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Query::declareField(const QString& name, FieldType type) {
    declared_.insert(name.toUpper(), type);
}

QString Query::renderedSql(QList<BoundValue>& values) const {
    for (const Param& p : params_)
        if (!p.isBound())
            throw Error(QStringLiteral("No value for parameter '%1'").arg(p.name()));
    // Every name the parser reports is in params_, which reparse built from the same parsed names.
    auto paramOf = [this](const QString& name) -> const Param& {
        for (const Param& p : params_)
            if (p.name().compare(name, Qt::CaseInsensitive) == 0)
                return p;
        Q_UNREACHABLE();
    };
    // dialect() is not const because it may resolve the database through the session.
    const Dialect& dialect = const_cast<Query*>(this)->dialect();
    // values gets one entry per marker, in the order render asks, which is the order the driver
    // binds them.
    const QString sql = parsed_.render([&](const QString& name) {
        const Param& p = paramOf(name);
        values.append({p.type(), p.value()});
        return dialect.parameterMarker(p.type(), p.isNull());
    });
    // A query opened again and again (once per title of a report) translates its text once.
    if (sql != translatedFrom_ || &dialect != translatedFor_) {
        // The cache is keyed on the rendered text and the dialect's address; on PostgreSQL a
        // string parameter changing between null and not null changes its marker, and so the text,
        // forcing a new translation.
        translated_ = dialect.translate(sql);
        translatedFrom_ = sql;
        translatedFor_ = &dialect;
    }
    return translated_;
}

void Query::open() {
    if (active_)
        return;
    // The hook runs before rendering, so it can still set parameters.
    if (beforeOpen_)
        beforeOpen_(*this);
    Database& db = database();
    QList<BoundValue> values;
    const QString sql = renderedSql(values);
    std::unique_ptr<Cursor> cursor = db.connection().select(sql, values);
    columns_ = cursor->columns();
    declaredColumns_.clear();
    // A declared type replaces the driver's; only columns where they differ are listed, so
    // fetchRow converts just those.
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const auto declared = declared_.constFind(columns_[i].name.toUpper());
        if (declared == declared_.constEnd() || *declared == columns_[i].type)
            continue;
        columns_[i].type = *declared;
        declaredColumns_.push_back(static_cast<int>(i));
    }
    // fetchRow reads cursor_, so it is stored first.
    cursor_ = std::move(cursor);
    fetchRow(); // a failure of the first row is a failure to open
    opened(db);
}

// Rows given here have no cursor behind them: navigation sees only these, and declared types are
// not applied to them.
void Query::openRows(QList<Column> columns, std::vector<QVariantList> rows) {
    if (active_)
        return;
    if (beforeOpen_)
        beforeOpen_(*this);
    Database& db = database();
    columns_ = std::move(columns);
    declaredColumns_.clear();
    rows_ = std::move(rows);
    opened(db);
}

void Query::opened(Database& db) {
    active_ = true;
    openOn_ = &db;
    db.registerQuery(this);
    // first() needs active_ set; afterOpen then sees the query on its first row.
    first();
    if (!afterOpen_)
        return;
    try {
        afterOpen_(*this);
    } catch (...) {
        close(); // a result its hook could not set up is not left open
        throw;
    }
}

void Query::close() {
    if (active_)
        reset();
}

// Unlike close(), runs even when not active; fetchRow uses it to drop a partly read result.
void Query::reset() {
    active_ = false;
    cursor_.reset(); // finishes the statement
    columns_.clear();
    rows_.clear();
    row_ = 0;
    eof_ = bof_ = true;
    if (openOn_)
        openOn_->unregisterQuery(this);
    openOn_ = nullptr;
}

void Query::exec() {
    // exec yields no rows; an open result is closed first.
    close();
    QList<BoundValue> values;
    const QString sql = renderedSql(values);
    database().connection().execute(sql, values);
}

void Query::requireActive(const char* what) const {
    if (!active_)
        throw Error(QStringLiteral("Cannot %1: the query is not open").arg(QLatin1String(what)));
}

bool Query::fetchRow() {
    if (!cursor_)
        return false;
    QVariantList row;
    bool fetched = false;
    try {
        fetched = cursor_->fetch(row);
    } catch (...) {
        // The rows read are only part of the result: nothing may take them for the whole.
        reset();
        throw;
    }
    if (!fetched) {
        // Dropping the cursor at the end makes later calls return false at once and finishes the
        // statement.
        cursor_.reset();
        return false;
    }
    for (int i : declaredColumns_)
        row[i] = toFieldValue(row[i], columns_[i].type);
    rows_.push_back(std::move(row));
    return true;
}

// Fetches until count rows are buffered: next() on row 3 asks for 5, one beyond the row it moves
// to.
bool Query::hasRows(int count) {
    while (fetchedCount() < count)
        if (!fetchRow())
            return false;
    return true;
}

std::vector<QVariantList> Query::takeRows() {
    requireActive("take the rows");
    // The rest of the result is read first, so the rows taken are the whole result.
    recordCount();
    std::vector<QVariantList> rows = std::move(rows_);
    close();
    return rows;
}

int Query::recordCount() {
    while (fetchRow()) {
    }
    return fetchedCount();
}

void Query::first() {
    requireActive("move to the first record");
    row_ = 0;
    bof_ = true;
    eof_ = !hasRows(1);
}

void Query::next() {
    requireActive("move to the next record");
    if (hasRows(row_ + 2)) {
        ++row_;
        bof_ = false;
    } else {
        // At the end the current row stays on the last one; only eof_ changes.
        eof_ = true;
    }
}

void Query::prior() {
    requireActive("move to the prior record");
    if (row_ > 0) {
        --row_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::moveTo(int row) {
    requireActive("move");
    if (!hasRows(1))
        return;
    // Clamped: a negative row gives 0, one beyond the end gives the last row (10 on four rows
    // gives 3); an empty result leaves everything as it is.
    row = std::max(row, 0);
    row_ = hasRows(row + 1) ? row : fetchedCount() - 1;
    bof_ = row_ == 0;
    eof_ = false;
}

bool Query::locate(const QString& fieldName, const QVariant& value) {
    requireActive("locate");
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(fieldName));
    // The value is converted to the column's type so equality compares like with like; the scan
    // fetches as it goes and stops at the first match.
    const QVariant wanted = toFieldValue(value, columns_[index].type);
    for (int r = 0; hasRows(r + 1); ++r) {
        if (rows_[r][index] == wanted) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

int Query::fieldIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant Query::valueAt(int row, int field) {
    requireActive("read a field");
    if (field < 0 || field >= fieldCount())
        throw Error(QStringLiteral("Field index %1 out of range").arg(field));
    // A row out of range gives null, while a field out of range throws.
    if (row < 0 || !hasRows(row + 1))
        return {};
    return rows_[size_t(row)][field];
}

Field Query::field(int index) {
    requireActive("read a field");
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

Field Query::field(const QString& name) {
    requireActive("read a field");
    const int index = fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, index);
}

std::optional<Field> Query::findField(const QString& name) {
    // On a closed query this returns nullopt, where field() would throw.
    const int index = active_ ? fieldIndex(name) : -1;
    if (index < 0)
        return std::nullopt;
    return Field(this, index);
}

} // namespace fin081::db
