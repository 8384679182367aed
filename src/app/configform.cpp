/*
 * A settings dialog whose page tree picks a page of a stacked widget. The pages edit the host
 * system, naming, logging, code generation flags, grid formats and two fonts, all held in a
 * Settings object over the config file. LoadSettings fills the controls and picks a host system,
 * falling back to the default one when the wanted system is missing; SaveSettings writes the
 * controls back in a fixed order. The constructor loads and then saves at once, so the file is
 * written before the dialog is ever shown. Confirming a different system goes through ConfigHost:
 * confirmation, sign-on, and closing windows and connections before the save.
 */
#include "app/configform.h"

#include "host/mas400.h"
#include "ui/prompt.h"
#include "ui/upperedit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>

using namespace ui;

namespace {

// What a system is, kept on its list entry.
constexpr int SystemKindRole = Qt::UserRole + 1;

// The open list shows each system with what serves it; the closed box shows the name alone.
class SystemItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Set on the popup's view only, so the closed box and currentText keep the bare name that
    // findText and the host calls use.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString kind = index.data(SystemKindRole).toString();
        // For example, a system "HOSTA" whose kind is "X" is listed as "HOSTA    (X)".
        if (!kind.isEmpty())
            option->text += QStringLiteral("    (") + kind + u')';
    }
};

} // namespace

// The override is trimmed and upper-cased once here; SaveSettings compares the picked system with
// it.
TConfigForm::TConfigForm(ConfigFile &config, host::TmAS400 &as400, ConfigHost &host, QWidget *parent,
                         const QString &systemOverride)
    : QDialog(parent), m_config(config), m_settings(config), m_as400(as400), m_host(host),
      m_override(systemOverride.trimmed().toUpper())
{
    buildLayout();
    connectControls();
    // Defaults first; LoadSettings then passes these to readFont.
    m_gridFont = Settings::defaultFont(FontSetting::Grid);
    m_editorFont = Settings::defaultFont(FontSetting::Editors);
    // Opening the Connection page fills the system list from the client.
    showPage(QStringLiteral("Connection"));
    LoadSettings();
    // After an abort in LoadSettings nothing is written back.
    if (!m_aborted)
        SaveSettings();
}

void TConfigForm::connectControls()
{
    m_system->view()->setItemDelegate(new SystemItemDelegate(m_system));
    connect(m_system, &QComboBox::currentIndexChanged, this, [this] { showSystemKind(); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { showPage(item->text(0)); });
    // The page tree stays fully expanded.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
    connect(m_logging, &QCheckBox::toggled, this, [this](bool on) {
        m_logFile->setEnabled(on);
        m_logBrowse->setEnabled(on);
    });
    connect(m_logBrowse, &QPushButton::clicked, this, [this] {
        const QString name =
            prompter().saveFileName(this, QStringLiteral("Log File"), QCoreApplication::applicationDirPath(),
                                    QStringLiteral("Log Files (*.log)"));
        // A cancelled file dialog returns an empty name, which leaves the edit as it was.
        if (!name.isEmpty())
            m_logFile->setText(name);
    });
    // clicked fires only for the user's clicks, not for the setChecked calls in LoadSettings.
    connect(m_cobolComments, &QCheckBox::clicked, this, [this](bool on) { m_cobolEmpty->setEnabled(on); });
    connect(m_ddsComments, &QCheckBox::clicked, this, [this](bool on) { m_ddsEmpty->setEnabled(on); });
    ui::keepUpperCase(m_packedSel);
    // activated fires only on the user's choice, not on setCurrentIndex in LoadSettings.
    connect(m_fontName, &QComboBox::activated, this, [this] { updatePreview(); });
    connect(m_fontSize, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    connect(m_updatePreview, &QPushButton::clicked, this, [this] { updatePreview(); });
    connect(m_selectFont, &QPushButton::clicked, this, [this] {
        // The font dialog changes only the grid font; the editor font follows the name and size
        // controls.
        QFont f = m_gridFont.font;
        if (prompter().chooseFont(this, f, QStringLiteral("Select Font")))
            m_gridFont.font = f;
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { guarded(this, [this] { okClicked(); }); });
    // Cancel closes the dialog with nothing saved.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TConfigForm::page(const QString &caption) const
{
    // Maps a tree caption to the object name of its page widget.
    static const QHash<QString, QString> names = {
        {QStringLiteral("Connection"), QStringLiteral("TS_Connection")},
        {QStringLiteral("Format"), QStringLiteral("TS_Format")},
        {QStringLiteral("Code Generation"), QStringLiteral("TS_CodeGeneration")},
        {QStringLiteral("Cobol"), QStringLiteral("TS_Cobol")},
        {QStringLiteral("SQL"), QStringLiteral("TS_SQL")},
        {QStringLiteral("DDS"), QStringLiteral("TS_DDS")}};
    const QString name = names.value(caption);
    // An unknown caption gives null, so showPage does nothing for it.
    return name.isEmpty() ? nullptr : m_pages->findChild<QWidget *>(name);
}

void TConfigForm::showPage(const QString &caption)
{
    // "Root" and "Grid" have no page of their own.
    if (QWidget *p = page(caption)) {
        m_pages->setCurrentWidget(p);
        // The system list is read from the client again each time this page is shown.
        if (caption == u"Connection")
            fillSystems();
    }
}

QString TConfigForm::currentPage() const
{
    return m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

bool TConfigForm::showOnConnectionPage()
{
    // Reloads from the file each time, dropping edits left in the controls by an earlier cancel.
    // It returns false if the user aborted.
    LoadSettings();
    if (m_aborted)
        return false;
    showPage(QStringLiteral("Connection"));
    return exec() == QDialog::Accepted;
}

void TConfigForm::fillSystems()
{
    const QString selected = m_system->currentText();
    QStringList systems;
    host::GetSystemList(m_as400.Client(), systems);
    setSystemList(systems);
    // The earlier choice is kept by name; if it is gone, the combo keeps the first entry it got
    // when refilled.
    const int i = m_system->findText(selected);
    if (i >= 0)
        m_system->setCurrentIndex(i);
}

void TConfigForm::setSystemList(const QStringList &systems)
{
    m_system->clear();
    for (const QString &name : systems) {
        const QString kind = m_host.systemDescription(name);
        m_system->addItem(name);
        // The kind is stored twice: once for the delegate's suffix and once as the entry's
        // tooltip.
        m_system->setItemData(m_system->count() - 1, kind, SystemKindRole);
        m_system->setItemData(m_system->count() - 1, kind, Qt::ToolTipRole);
    }
}

void TConfigForm::showSystemKind()
{
    const QString kind = m_system->currentData(SystemKindRole).toString();
    m_systemKind->setText(kind.isEmpty() ? QString() : QStringLiteral("Served by the ") + kind);
}

void TConfigForm::LoadSettings()
{
    QString wanted = m_settings.text(Setting::HostSystem);
    // Kept before the override replaces it, so SaveSettings can write the file's own system back.
    m_configuredSystem = wanted;
    if (!m_override.isEmpty())
        wanted = m_override;

    // Step 2: a client without any configured system.
    QStringList systems;
    host::GetSystemList(m_as400.Client(), systems);
    // Asks until the client lists a system or the user picks Abort. Abort sets m_aborted, asks the
    // host to stop the program, and returns with the other controls unfilled.
    while (systems.isEmpty()) {
        const auto answer = prompter().message(
            this, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("Cannot find any configured Host. Please use ISeries Access \r\n(formerly Client Access) to "
                           "configure one.\r\nRetry?"),
            QMessageBox::Abort | QMessageBox::Retry, QMessageBox::Retry);
        if (answer != QMessageBox::Retry) {
            m_aborted = true;
            m_host.abortProgram();
            return;
        }
        host::GetSystemList(m_as400.Client(), systems);
    }
    setSystemList(systems);

    m_as400.SetSysName(wanted);
    // The name is read back from the connection after the set, and that name is what the list must
    // contain.
    QString name = m_as400.SystemName();
    int index = m_system->findText(name);
    if (index < 0) {
        prompter().message(
            this, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("Your selected connection in not avalaible.\r\nI'll switch to your default connection"),
            QMessageBox::Ok, QMessageBox::Ok);
        m_as400.SetSysName(QStringLiteral("*DEFAULT"));
        name = m_as400.SystemName();
        // If the default system is not listed either, the index is -1 and the combo shows no
        // selection.
        index = m_system->findText(name);
    }
    m_system->setCurrentIndex(index);
    m_host.applySystem(name);

    const QString naming = m_settings.text(Setting::Naming);
    // Nothing is selected until an entry matches. Each entry is compared on its text before '=',
    // ignoring case: an entry "X=label" matches the value "x".
    m_naming->setCurrentIndex(-1);
    for (int i = 0; i < m_naming->count(); ++i) {
        if (m_naming->itemText(i).section(u'=', 0, 0).compare(naming, Qt::CaseInsensitive) == 0)
            m_naming->setCurrentIndex(i);
    }
    // This test is exact and case-sensitive, unlike the match above.
    m_sqlNaming = naming == u"SQL";

    const bool logging = m_settings.flag(Setting::Logging);
    m_logging->setChecked(logging);
    m_logFile->setText(m_settings.text(Setting::LogFile));
    m_logFile->setEnabled(logging);
    m_logBrowse->setEnabled(logging);

    const std::pair<QCheckBox *, Setting> flags[] = {
        {m_cobolComments, Setting::CobolComments}, {m_cobolEmpty, Setting::CobolCommentsEmpty},
        {m_ile, Setting::CobolIleExtension},       {m_ddsComments, Setting::DdsComments},
        {m_ddsEmpty, Setting::DdsCommentsEmpty},   {m_ddlComments, Setting::DdlComments},
        {m_wheel, Setting::GridAlternativeScroll}, {m_useFormat, Setting::GridUseFormat},
        {m_fieldScale, Setting::GridUseFieldScale}};
    for (const auto &[box, setting] : flags)
        box->setChecked(m_settings.flag(setting));
    const std::pair<QLineEdit *, Setting> texts[] = {
        {m_packedSel, Setting::CobolPackedSel},     {m_dateFormat, Setting::GridDateFormat},
        {m_timeFormat, Setting::GridTimeFormat},    {m_dateTimeFormat, Setting::GridDateTimeFormat},
        {m_intFormat, Setting::GridIntegerFormat}, {m_floatFormat, Setting::GridFloatFormat}};
    for (const auto &[edit, setting] : texts)
        edit->setText(m_settings.text(setting));
    // The column-title setting is used directly as the combo's index.
    m_columnTitles->setCurrentIndex(int(m_settings.columnTitles()));

    m_settings.readFont(FontSetting::Editors, m_editorFont);
    m_settings.readFont(FontSetting::Grid, m_gridFont);
    m_sample->setFont(m_editorFont.font);
    const int fontIndex = m_fontName->findText(m_editorFont.font.family());
    // A family the list does not offer selects its first entry.
    m_fontName->setCurrentIndex(fontIndex >= 0 ? fontIndex : 0);
    // setValue would otherwise fire valueChanged and run updatePreview, which copies the name
    // combo's family into the editor font, replacing a family the list does not offer with its
    // first entry.
    m_fontSize->blockSignals(true);
    // A font sized in pixels reports a point size of -1, which becomes 8.
    m_fontSize->setValue(m_editorFont.font.pointSize() > 0 ? m_editorFont.font.pointSize() : 8);
    m_fontSize->blockSignals(false);
}

void TConfigForm::SaveSettings()
{
    // A system given on the command line is for this run only: the file keeps its own
    // unless the user picked another one here.
    QString system = m_system->currentText();
    // Configured "A" with a start on "B": while "B" is still picked, "A" is written; if the user
    // picked "C", "C" is written.
    if (system.isEmpty() || (!m_override.isEmpty() && system == m_override))
        system = m_configuredSystem;
    // In this order, which lays out a new file.
    m_settings.setText(Setting::HostSystem, system);
    m_settings.setFlag(Setting::Logging, m_logging->isChecked());
    m_settings.setText(Setting::LogFile, m_logFile->text());
    m_settings.setFlag(Setting::CobolComments, m_cobolComments->isChecked());
    m_settings.setFlag(Setting::CobolCommentsEmpty, m_cobolEmpty->isChecked());
    m_settings.setText(Setting::CobolPackedSel, m_packedSel->text());
    m_settings.setFlag(Setting::CobolIleExtension, m_ile->isChecked());
    m_settings.setFlag(Setting::DdsComments, m_ddsComments->isChecked());
    m_settings.setFlag(Setting::DdsCommentsEmpty, m_ddsEmpty->isChecked());
    m_settings.setFlag(Setting::DdlComments, m_ddlComments->isChecked());
    // Without a selection (a value the list does not know) the file keeps what it had.
    if (m_naming->currentIndex() >= 0)
        m_settings.setText(Setting::Naming, m_naming->currentText().section(u'=', 0, 0));
    m_settings.setFont(FontSetting::Editors, m_editorFont);
    m_settings.setText(Setting::GridDateFormat, m_dateFormat->text());
    m_settings.setText(Setting::GridTimeFormat, m_timeFormat->text());
    m_settings.setText(Setting::GridDateTimeFormat, m_dateTimeFormat->text());
    m_settings.setText(Setting::GridIntegerFormat, m_intFormat->text());
    m_settings.setText(Setting::GridFloatFormat, m_floatFormat->text());
    m_settings.setFlag(Setting::GridAlternativeScroll, m_wheel->isChecked());
    m_settings.setFlag(Setting::GridUseFormat, m_useFormat->isChecked());
    m_settings.setFlag(Setting::GridUseFieldScale, m_fieldScale->isChecked());
    m_settings.setNumber(Setting::GridColumnTitles, m_columnTitles->currentIndex());
    m_settings.setFont(FontSetting::Grid, m_gridFont);
    // A cleared box installs nothing here and removes nothing either.
    if (m_wheel->isChecked())
        m_host.installWheelHook();
    m_host.applyConfigToChildren();
}

ConfigFont TConfigForm::EditorFont() const
{
    return m_editorFont;
}

void TConfigForm::updatePreview()
{
    QFont f = m_editorFont.font;
    f.setFamily(m_fontName->currentText());
    f.setPointSize(m_fontSize->value());
    // The choice goes into the editor font, which the next SaveSettings writes.
    m_editorFont.font = f;
    m_sample->setFont(f);
}

void TConfigForm::okClicked()
{
    const QString current = m_host.currentSystem();
    const QString selected = m_system->currentText();
    // With no current system there is nothing to close, so no confirmation or sign-on is asked.
    if (!current.isEmpty() && selected != current) {
        const auto answer =
            prompter().message(this, QMessageBox::Warning, QStringLiteral("Warning"),
                               QStringLiteral("Changing current system will close all opened windows. \r\nContinue?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            // Any refusal rejects the whole dialog, and the other pages' edits are lost with it.
            reject();
            return;
        }
        // Cancelling the sign-on leaves the program on its current system.
        if (!m_host.signOn(selected)) {
            reject();
            return;
        }
        if (!m_host.closeAllWindows()) {
            reject();
            return;
        }
        // Connections close only after every window has agreed to close.
        m_host.closeConnections();
        // A system picked here is a choice to keep, even after a --system start.
        m_override.clear();
    }
    SaveSettings();
    // Reloading after the save makes the controls show what the file now holds and applies the
    // chosen system again.
    LoadSettings();
    accept();
}
