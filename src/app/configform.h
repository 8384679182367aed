#pragma once

#include "ui/configfile.h"
#include "ui/settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace host {
class TmAS400;
}

// What the configuration dialog changes outside itself.
class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // The system now chosen: into both connections and status panel 2.
    virtual void applySystem(const QString &name) = 0;
    // The system the program works with now; empty before the first connection.
    virtual QString currentSystem() const = 0;
    // Closes every child window; false when one must stay (the user cancelled its question).
    virtual bool closeAllWindows() = 0;
    virtual void closeConnections() = 0;
    virtual void installWheelHook() = 0;
    virtual void applyConfigToChildren() = 0;
    // Ends the program at once (no host system can be found and the user gave up).
    virtual void abortProgram() = 0;
    // Signs on to a system before it is chosen; false when the user cancelled.
    virtual bool signOn(const QString &system) = 0;
    // How the system list marks a system ("embedded host", "ODBC: driver").
    virtual QString systemDescription(const QString &system) const = 0;
};

// The configuration dialog: a tree of pages on the left, OK and Cancel at the bottom. It
// owns the settings the other windows read (naming, grid font, editor font).
class TConfigForm : public QDialog {
    Q_OBJECT

public:
    // Loads the configuration, chooses the host system and writes the file back, so that
    // the file holds every key from the first start on. `systemOverride` picks the system
    // for this run without storing it.
    TConfigForm(ui::ConfigFile &config, host::TmAS400 &as400, ConfigHost &host, QWidget *parent = nullptr,
                const QString &systemOverride = {});

    void LoadSettings();
    void SaveSettings();
    // Shows the dialog modally on the Connection page; true when closed with OK.
    bool showOnConnectionPage();

    bool SqlNaming() const { return m_sqlNaming; }
    const ui::ConfigFont &GridFont() const { return m_gridFont; }
    ui::ConfigFont EditorFont() const;
    bool aborted() const { return m_aborted; }
    ui::ConfigFile &config() { return m_config; }
    ui::Settings &settings() { return m_settings; }

    // The pages, by caption.
    void showPage(const QString &caption);
    QString currentPage() const;

private:
    void buildLayout();
    void connectControls();
    void fillSystems();
    void setSystemList(const QStringList &systems);
    void showSystemKind();
    void updatePreview();
    void okClicked();
    QWidget *page(const QString &caption) const;

    ui::ConfigFile &m_config;
    ui::Settings m_settings;
    host::TmAS400 &m_as400;
    ConfigHost &m_host;
    QString m_override;
    QString m_configuredSystem;
    bool m_sqlNaming = true;
    bool m_aborted = false;
    ui::ConfigFont m_gridFont;
    ui::ConfigFont m_editorFont;

    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
    QComboBox *m_system = nullptr;
    QLabel *m_systemKind = nullptr;
    QComboBox *m_naming = nullptr;
    QCheckBox *m_logging = nullptr;
    QLineEdit *m_logFile = nullptr;
    QPushButton *m_logBrowse = nullptr;
    QCheckBox *m_cobolComments = nullptr;
    QCheckBox *m_cobolEmpty = nullptr;
    QLineEdit *m_packedSel = nullptr;
    QCheckBox *m_ile = nullptr;
    QCheckBox *m_ddsComments = nullptr;
    QCheckBox *m_ddsEmpty = nullptr;
    QCheckBox *m_ddlComments = nullptr;
    QComboBox *m_fontName = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QPlainTextEdit *m_sample = nullptr;
    QPushButton *m_updatePreview = nullptr;
    QCheckBox *m_useFormat = nullptr;
    QLineEdit *m_intFormat = nullptr;
    QLineEdit *m_floatFormat = nullptr;
    QLineEdit *m_dateFormat = nullptr;
    QLineEdit *m_timeFormat = nullptr;
    QLineEdit *m_dateTimeFormat = nullptr;
    QCheckBox *m_fieldScale = nullptr;
    QComboBox *m_columnTitles = nullptr;
    QPushButton *m_selectFont = nullptr;
    QCheckBox *m_wheel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
