/*
 * Wraps a client::HostClient for one named system. It resolves "*DEFAULT" to the client's default
 * system, counts users of a database connection and of a command system, and lists catalog files
 * filtered by type and attribute. The connection and the command system are numbers taken from
 * per-object counters: one is handed out on the first request, together with the system name at
 * that moment, and cleared when its use count reaches zero. Client calls go through CheckedCall,
 * and invalid selection codes go to Fail.
 */
#include "host/mas400.h"

namespace host {

namespace {

// Any code other than source or data selects every row.
bool typeSelected(int fileType, QChar letter)
{
    switch (fileType) {
    case FileTypeSource:
        return letter == u'S';
    case FileTypeData:
        return letter == u'D';
    default:
        return true;
    }
}

// Physical includes 'T' rows and logical includes 'V' and 'I' rows; any other code selects
// everything.
bool attributeSelected(int fileAttributes, QChar letter)
{
    switch (fileAttributes) {
    case AttributePhysical:
        return letter == u'P' || letter == u'T';
    case AttributeLogical:
        return letter == u'L' || letter == u'V' || letter == u'I';
    case AttributeSqlTable:
        return letter == u'T';
    case AttributeSqlView:
        return letter == u'V';
    default:
        return true;
    }
}

// Up to the first NUL, cut to the row size, trailing blanks dropped.
QString rowText(QString text, int rowSize)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    text.truncate(rowSize);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

} // namespace

// SetSysName already runs here, so listeners get both system notices and the default system is
// resolved at construction.
TmAS400::TmAS400(client::HostClient &client, const QString &name, std::function<void(TCustom400 *)> onError)
    : m_client(client)
{
    setName(name);
    OnError = std::move(onError);
    SetSysName(QStringLiteral("*DEFAULT"));
}

// Each use count is forced to 1 so that a single End or Release call clears the handle, however
// many users are still counted.
TmAS400::~TmAS400()
{
    if (m_connection != 0) {
        m_databaseUseCount = 1;
        EndDatabaseUse();
    }
    if (m_commandSystem != 0) {
        m_commandSystemUseCount = 1;
        ReleaseCommandSystem();
    }
}

// m_sysName keeps the value as given, while m_systemName holds the resolved name; "*default" in
// any case is resolved.
void TmAS400::SetSysName(const QString &value)
{
    if (value == m_sysName)
        return;
    NotifyListeners(ncSystemChanging);
    m_sysName = value;
    if (value.compare(QLatin1String("*DEFAULT"), Qt::CaseInsensitive) == 0)
        m_systemName = CheckedCall([this] { return m_client.defaultSystem(); });
    else
        m_systemName = value;
    NotifyListeners(ncSystemChanged);
}

void TmAS400::Loaded()
{
    NotifyListeners(ncLoaded);
}

void TmAS400::BeginDatabaseUse()
{
    ++m_databaseUseCount;
}

// This does not count a use; the system name is captured when the connection starts, so a later
// SetSysName does not move an open connection.
quint32 TmAS400::DatabaseConnection()
{
    if (m_connection == 0) {
        m_connection = quint32(++m_connectionStarts);
        m_connectionSystem = m_systemName;
    }
    return m_connection;
}

// Extra calls at zero do not go below zero.
void TmAS400::EndDatabaseUse()
{
    if (m_databaseUseCount > 0)
        --m_databaseUseCount;
    // Closing the local handle cannot fail, so this is safe from destructors and unwinding.
    if (m_databaseUseCount == 0 && m_connection != 0) {
        m_connection = 0;
        m_connectionSystem.clear();
    }
}

// As with DatabaseConnection, no use is counted, so ReleaseCommandSystem with a zero count clears
// the command system at once.
quint32 TmAS400::CommandSystem()
{
    if (m_commandSystem == 0) {
        m_commandSystem = quint32(++m_commandSystemStarts);
        m_commandSystemName = m_systemName;
    }
    return m_commandSystem;
}

void TmAS400::ReleaseCommandSystem()
{
    if (m_commandSystemUseCount > 0)
        --m_commandSystemUseCount;
    if (m_commandSystemUseCount == 0 && m_commandSystem != 0) {
        m_commandSystem = 0;
        m_commandSystemName.clear();
    }
}

void TmAS400::ListFileNames(const QString &library, int fileType, int fileAttributes, QStringList &lines)
{
    List(library, fileType, fileAttributes, true, lines);
}

void TmAS400::ListFileInfo(const QString &library, QStringList &lines)
{
    List(library, FileTypeAll, AttributeAll, false, lines);
}

// Restore's destructor ends the database use and resets the busy hook on every way out, including
// the early returns and a throwing client call.
void TmAS400::List(const QString &library, int fileType, int fileAttributes, bool namesOnly, QStringList &lines)
{
    lines.clear();
    BeginDatabaseUse();
    if (m_busyHook)
        m_busyHook(true);
    struct Restore {
        TmAS400 *self;
        ~Restore()
        {
            self->EndDatabaseUse();
            if (self->m_busyHook)
                self->m_busyHook(false);
        }
    } restore{this};

    // The connection starts before the codes are checked, so m_connectionSystem is set for
    // listFiles.
    DatabaseConnection();
    if (fileType < FileTypeAll || fileType > FileTypeData) {
        Fail(ErrInvalidSelection, QStringLiteral("File type selection code %1 is not valid.").arg(fileType));
        return;
    }
    if (fileAttributes < AttributeAll || fileAttributes > AttributeSqlView) {
        Fail(ErrInvalidSelection, QStringLiteral("File attribute selection code %1 is not valid.").arg(fileAttributes));
        return;
    }
    const QList<client::CatalogRow> rows = CheckedCall([&] { return m_client.listFiles(m_connectionSystem, library); });
    // Name rows are padded or cut to NameRowSize; info rows take the row's fixed text cut to
    // CatalogRowSize.
    const int rowSize = namesOnly ? NameRowSize : CatalogRowSize;
    for (const client::CatalogRow &row : rows) {
        if (!typeSelected(fileType, row.fileType) || !attributeSelected(fileAttributes, row.attribute))
            continue;
        const QString text = namesOnly ? row.name.leftJustified(NameRowSize, u' ', true) : row.fixedText();
        lines << rowText(text, rowSize);
    }
}

// The user ID is cut to 10 characters.
QString TmAS400::UserID()
{
    return CheckedCall([this] { return m_client.userId(m_systemName); }).left(10);
}

// A version of 7 and release of 4 give "V7R4".
QString TmAS400::HostVersion()
{
    const auto [version, release] = CheckedCall([this] { return m_client.hostVersion(m_systemName); });
    return QStringLiteral("V%1R%2").arg(version).arg(release);
}

void GetSystemList(const client::HostClient &client, QStringList &lines)
{
    lines.clear();
    try {
        lines = client.systemNames();
    } catch (const std::exception &) {
        // A client without usable systems yields an empty list; the caller words it.
        lines.clear();
    }
}

// Starts the command system if needed and runs the command on the system captured then; returns
// true whenever the CheckedCall returns.
bool RunRemoteCommand(TmAS400 &as400, const QString &command)
{
    as400.CommandSystem();
    const QString system = as400.CommandSystemName();
    as400.CheckedCall([&] { as400.Client().runCommand(system, command); });
    return true;
}

// An empty pattern returns the text unchanged; matching is case-sensitive.
QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    if (pattern.isEmpty())
        return text;
    QString result = text;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}

} // namespace host
