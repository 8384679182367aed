#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;

// The new-names dialog of the object operations: a new object name, a new library and a new
// description, each on a panel of its own that the caller shows as it needs. The names typed
// are upper case and are taken only when the host would take them as system names.
class TNewNames : public QDialog {
    Q_OBJECT

public:
    enum Panel { NamePanel = 1, LibraryPanel = 2, DescriptionPanel = 4 };
    Q_DECLARE_FLAGS(Panels, Panel)

    struct Values {
        QString name;
        QString library;
        QString description;
    };

    TNewNames(const QString &caption, Panels panels, const Values &start, QWidget *parent = nullptr);

    // The values as typed, names trimmed; meaningful after the dialog was accepted.
    Values values() const;

    // Shows the dialog modally; true with the values when the user pressed OK.
    static bool ask(QWidget *parent, const QString &caption, Panels panels, Values &values);

    void accept() override;

private:
    QLineEdit *m_name;
    QLineEdit *m_library;
    QLineEdit *m_description;
    Panels m_panels;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TNewNames::Panels)
