#pragma once

#include "qbuilder/columnloader.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace db {
class Connection;
class DataSet;
} // namespace db

namespace qb {

// A library the user may pick: an alias of the alias table and its library.
struct AliasChoice {
    QString alias;
    QString library;
};

inline const QString DataNotSelected = QStringLiteral("Data is not selected. Please, run query.");

// The builder's engine: the result query on the main SQL connection, its 30-row data set,
// the library of the builder and the naming it writes names in.
class TOQBEngineMODBC : public QObject {
    Q_OBJECT

public:
    TOQBEngineMODBC(db::Connection &connection, bool sqlNaming, QObject *parent = nullptr);
    ~TOQBEngineMODBC() override;

    QString DatabaseName() const { return m_databaseName; }
    // A new library closes the result.
    void SetDatabaseName(const QString &name);
    bool sqlNaming() const { return m_sqlNaming; }
    bool ShowSystemTables = false;
    const bool UseTableAliases = true;
    void setAliases(const QList<AliasChoice> &aliases) { m_aliases = aliases; }
    const QList<AliasChoice> &aliases() const { return m_aliases; }

    QString QualifyTable(const QString &file, const QString &library) const;
    ColumnRead LoadColumns(const QString &name) const;
    // "Select Database" over the aliases, shown without blocking; OK sets the library and
    // emits libraryPicked. Returns the dialog.
    QWidget *PickLibrary(QWidget *parent);

    void SetStatement(const QString &text) { m_statement = text; }
    void ClearStatement() { m_statement.clear(); }
    QString statement() const { return m_statement; }
    // The open result, or nullptr.
    db::DataSet *ResultSet() const { return m_result.get(); }
    // Runs the statement; a host error propagates with the result closed.
    void OpenResult();
    void CloseResult();

signals:
    void libraryPicked();
    void resultChanged();

private:
    db::Connection &m_connection;
    bool m_sqlNaming;
    QString m_databaseName;
    QString m_statement;
    QList<AliasChoice> m_aliases;
    std::unique_ptr<db::DataSet> m_result;
};

} // namespace qb
