// Every window of the evaluation, quality, set-up, live and service areas
// opened offscreen with the shipped English texts, on a week-long data file
// and against the emulated monitor, as a user first sees it. Each window's
// visible texts are checked: no text of a language that is not loaded, no
// Czech built-in caption left over, no "-" of an id without a text, and
// labels, buttons and boxes wide enough for their texts. With
// VRX20_SCREENSHOT_DIR set, each window's picture and its texts are saved
// there.
#include "datafile/DataFileLoader.h"
#include "evaluation/Energie.h"
#include "evaluation/Export_db.h"
#include "evaluation/File_statistika.h"
#include "evaluation/Hist_graf.h"
#include "evaluation/Intervaly.h"
#include "evaluation/Prubehy.h"
#include "evaluation/Rozsahy.h"
#include "evaluation/Veliciny.h"
#include "link/LinkFixture.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/Histogramy.h"
#include "live/Meridlo.h"
#include "quality/Kvalita.h"
#include "quality/Norma.h"
#include "quality/Souhrn.h"
#include "service/Eeprom.h"
#include "service/Firmware.h"
#include "service/Flash_bin.h"
#include "service/Hardware.h"
#include "service/Informace.h"
#include "service/Kanal.h"
#include "service/Korekce.h"
#include "service/Prevod.h"
#include "service/Sram.h"
#include "service/Test_loop.h"
#include "service/Vc.h"
#include "setup/Displej.h"
#include "setup/Gsm.h"
#include "setup/Hladiny.h"
#include "setup/Mereni.h"
#include "setup/Programovani.h"
#include "setup/Proudy.h"
#include "setup/Rele.h"
#include "setup/Ucinik.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Procenta.h"
#include "shell/WindowKit.h"
#include "sim/datagen/DataGen.h"
#include "support/Screenshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace vrx::test {
namespace {

// Letters that only a Czech text carries: a built-in caption nobody replaced.
const QString CzechLetters = QString::fromUtf8("ěščřžýáíéůúťďňĚŠČŘŽÝÁÍÉŮÚŤĎŇ");

// Czech captions without such letters.
const QStringList CzechWords = {"Energie", "Bilance", "Tisk", "Aktualizovat", "Podpora", "pru"};

// A text counts as Czech if any character appears in CzechLetters, or if any word of CzechWords
// stands in it as a whole word, which catches Czech captions written only with plain letters.
bool HasCzechLetter(const QString& text) {
    for (QChar c : text)
        if (CzechLetters.contains(c))
            return true;
    // Each word must be bounded by a non-letter or an end of the text and may follow a '&' marker,
    // so "&Energie" and "Energie:" match while "Energies" does not, since a letter follows.
    for (const QString& word : CzechWords)
        if (QRegularExpression("(^|[^A-Za-z])&?" + word + "($|[^A-Za-z])").match(text).hasMatch())
            return true;
    return false;
}

// Removes each '&' that is not followed by another '&', the marker of a keyboard shortcut: "&Save"
// gives "Save", and "a&&b" gives "a&b" because only the second '&' is removed.
QString Plain(QString text) {
    return text.remove(QRegularExpression("&(?!&)"));
}

// The texts a user sees in a window, and what is wrong with them.
class TextSurvey {
public:
    // Holds a reference to the window, which must outlive the survey.
    explicit TextSurvey(QWidget& window) : window_(window) {}

    void Run() {
        // The window title is held to the caption rules, so a bare id or "-" there is reported.
        Caption("window title", window_.windowTitle());
        for (QWidget* w : window_.findChildren<QWidget*>()) {
            // Only controls that would be visible with the window shown are surveyed; widgets on
            // hidden pages and hidden controls are skipped.
            if (!w->isVisibleTo(&window_))
                continue;
            // A control without an object name is reported by its Qt class name.
            const QString name =
                w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
            if (!w->toolTip().isEmpty())
                Text(name + " hint", w->toolTip());
            // The label, button, group box, tab, combo box and text edit kinds each take one
            // branch of this chain; a tab widget contributes the text of every page, a combo box
            // each item, and a text edit each line.
            if (auto* label = qobject_cast<QLabel*>(w))
                Label(name, *label);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                Button(name, *button);
            else if (auto* box = qobject_cast<QGroupBox*>(w))
                Box(name, *box);
            else if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    Caption(name + " page", tabs->tabText(i));
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    Text(name + " item", combo->itemText(i));
            else if (auto* edit = qobject_cast<QTextEdit*>(w))
                for (const QString& line : edit->toPlainText().split('\n'))
                    Text(name + " line", line);
            // A table view matches none of the types in the chain above, so it is checked on its
            // own.
            if (auto* table = qobject_cast<QTableView*>(w))
                Table(name, *table);
        }
        // The window's own pop-up menus (not those of hidden windows within).
        for (QMenu* menu : window_.findChildren<QMenu*>()) {
            // A menu counts when it belongs to the window itself or to a control visible in it; a
            // menu without an owner or under a hidden control is skipped.
            QWidget* owner = menu->parentWidget();
            if (owner != &window_ && !(owner && owner->isVisibleTo(&window_)))
                continue;
            // Separators and hidden actions are left out; each remaining action's text is held to
            // the caption rules.
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    Caption(menu->objectName() + " item", a->text());
        }
    }

    // Both lists fill only during Run and are empty before it.
    const QStringList& Problems() const { return problems_; }
    const QStringList& Texts() const { return texts_; }

private:
    // Records every text as "where: text" and then flags the unloaded-language marker and any
    // Czech text; a text can add two problems.
    void Text(const QString& where, const QString& text) {
        texts_ << where + ": " + text;
        if (text.contains("Language not loaded"))
            problems_ << where + ": no language: " + text;
        if (HasCzechLetter(text))
            problems_ << where + ": Czech text: " + text;
    }
    // A caption always says something: not "-" (an id without a text), not
    // a bare number (an id shown instead of its text).
    void Caption(const QString& where, const QString& text) {
        Text(where, text);
        // Static so the pattern is built once; it matches digits with an optional minus and
        // surrounding whitespace, such as " 42 " or "-7", but not "4a".
        static const QRegularExpression bareNumber("^\\s*-?\\d+\\s*$");
        if (text.trimmed() == "-" || bareNumber.match(text).hasMatch())
            problems_ << where + ": placeholder caption: " + text;
    }
    void Label(const QString& name, QLabel& label) {
        const QString text = label.text();
        // Empty labels and rich-text labels are neither recorded nor measured, because their plain
        // width differs from what is drawn.
        if (text.isEmpty() || Qt::mightBeRichText(text))
            return;
        Text(name, text);
        if (label.wordWrap()) {
            // A wrapped text needs its lines' height.
            const int needed = label.heightForWidth(label.width());
            if (needed > label.height())
                problems_ << QString("%1: cut (%2 lines' height %3 > %4): %5")
                                 .arg(name)
                                 .arg(needed / std::max(label.fontMetrics().lineSpacing(), 1))
                                 .arg(needed)
                                 .arg(label.height())
                                 .arg(text);
            // A wrapped label is judged on height only, never on the width of its lines.
            return;
        }
        const QFontMetrics metrics = label.fontMetrics();
        // Each line of an unwrapped text must fit the contents width with one pixel of slack: a
        // 101-pixel line passes in a 100-pixel area, and a 102-pixel line is reported.
        for (const QString& line : text.split('\n'))
            if (metrics.horizontalAdvance(line) > label.contentsRect().width() + 1)
                problems_ << QString("%1: cut (%2 > %3): %4")
                                 .arg(name)
                                 .arg(metrics.horizontalAdvance(line))
                                 .arg(label.contentsRect().width())
                                 .arg(text);
    }
    void Button(const QString& name, QAbstractButton& button) {
        // Shortcut markers are removed before recording and measuring, because they are not drawn.
        const QString text = Plain(button.text());
        if (text.isEmpty())
            return;
        // Push and tool buttons get only the language and Czech checks, while every other button,
        // such as a check box or radio button, is also held to the caption rules.
        if (qobject_cast<QPushButton*>(&button) || button.inherits("QToolButton"))
            Text(name, text);
        else
            Caption(name, text);
        int needed = button.fontMetrics().horizontalAdvance(text);
        // A check box or radio button takes its need from its size hint, which includes the
        // indicator, less 2 pixels of slack; another button with an icon adds the icon width and 4
        // pixels to its text width.
        if (qobject_cast<QCheckBox*>(&button) || qobject_cast<QRadioButton*>(&button))
            needed = button.sizeHint().width() - 2;
        else if (!button.icon().isNull())
            needed += button.iconSize().width() + 4;
        if (needed > button.width())
            problems_ << QString("%1: cut (%2 > %3): %4").arg(name).arg(needed).arg(button.width()).arg(text);
    }
    void Box(const QString& name, QGroupBox& box) {
        if (box.title().isEmpty())
            return;
        Caption(name, box.title());
        // The title needs its width plus 16 pixels: a 100-pixel title needs a box at least 116
        // wide.
        const int needed = box.fontMetrics().horizontalAdvance(Plain(box.title())) + 16;
        if (needed > box.width())
            problems_
                << QString("%1: cut (%2 > %3): %4").arg(name).arg(needed).arg(box.width()).arg(box.title());
    }
    void Table(const QString& name, QTableView& table) {
        QAbstractItemModel* model = table.model();
        // A view without a model has nothing to survey.
        if (!model)
            return;
        if (table.horizontalHeader()->isVisible())
            for (int c = 0; c < model->columnCount(); ++c)
                Text(name + " heading", model->headerData(c, Qt::Horizontal).toString());
        if (table.verticalHeader()->isVisible())
            for (int r = 0; r < std::min(model->rowCount(), 60); ++r)
                Text(name + " row heading", model->headerData(r, Qt::Vertical).toString());
        // The cells of small grids hold headings and names too.
        if (model->rowCount() * model->columnCount() <= 2000)
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    Text(name + " cell", model->data(model->index(r, c)).toString());
        // A grid's cells are wide enough for their texts.
        if (auto* grid = qobject_cast<QTableWidget*>(&table))
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (!grid->isColumnHidden(c) && CellTextWidth(grid, r, c) > grid->columnWidth(c))
                        problems_ << QString("%1 cell (%2, %3): cut (%4 > %5): %6")
                                         .arg(name)
                                         .arg(r)
                                         .arg(c)
                                         .arg(CellTextWidth(grid, r, c))
                                         .arg(grid->columnWidth(c))
                                         .arg(grid->item(r, c)->text());
        // And a view's headings for their columns.
        if (table.horizontalHeader()->isVisible())
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString heading = model->headerData(c, Qt::Horizontal).toString();
                // A heading needs its text width plus 8 pixels; empty headings and hidden columns
                // are not checked.
                const int needed = table.horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 8;
                if (!table.isColumnHidden(c) && !heading.isEmpty() && needed > table.columnWidth(c))
                    problems_ << QString("%1 heading %2: cut (%3 > %4): %5")
                                     .arg(name)
                                     .arg(c)
                                     .arg(needed)
                                     .arg(table.columnWidth(c))
                                     .arg(heading);
            }
    }

    QWidget& window_;
    QStringList problems_, texts_;
};

void SaveTexts(const QStringList& texts, const std::string& name) {
    // An unset or empty VRX20_SCREENSHOT_DIR writes nothing, and a file that cannot be opened is
    // skipped without a failure.
    const char* dir = std::getenv("VRX20_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    // The texts go one per line into "<name>.txt" inside that directory.
    QFile file(QString::fromStdString(std::string(dir) + "/" + name + ".txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        QTextStream(&file) << texts.join('\n') << '\n';
}

// At 600 seconds per record there are 144 records a day; 7 × 144 + 1 = 1009 records put exactly
// seven days between the first and the last.
vrxsim::Measurement Week() {
    vrxsim::Measurement m;
    // Every quantity is recorded, so each evaluation window has data for all of them.
    m.quantities = vrxsim::AllQuantities();
    m.intervalSeconds = 600;
    m.recordCount = 7 * 144 + 1;
    m.start = {2010, 6, 1, 0, 0, 0};
    m.texts = {"Substation North", "Feeder 2", "J. Novak"};
    return m;
}

// A programming request with every quantity chosen, a 10-minute interval, one voltage level
// selected and a current text only in the first of four fields.
ProgrammingRequest Request() {
    ProgrammingRequest q;
    q.intervalMinutes = 10;
    q.quantities.fill(true);
    q.name = "Substation North";
    q.choices.voltageLevels = {398.37167f};
    q.choices.levelIndex = 0;
    q.choices.currentTexts = {"100.0", "", "", ""};
    return q;
}

class WindowPictures : public PtyLinkTest {
protected:
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        // Setup stops here if the shipped English texts cannot be installed, because every check
        // below depends on them.
        ASSERT_TRUE(InstallShippedEnglish());
        SetNumberLocale({".", ","});
        // The clock is fixed to one moment so the dates and times the windows show are the same on
        // every run.
        clock.SetNow(*EncodeDateTime(DateTimeParts{2024, 3, 5, 10, 0, 0, 0}));
        // Any data file still loaded is released before the week is written and opened.
        ReleaseLoadedDataFile();
        ASSERT_TRUE(vrxsim::WriteDataFile(dataFile, Week()));
        // The data file is loaded before any window is created.
        ASSERT_EQ(OpenDataFile(dataFile).status, LoadStatus::Loaded);

        // Each Make creates a window into its pointer and registers its deletion for TearDown.
        Make(Form_procenta);
        Make(Form_intervaly);
        Make(Form_statistika);
        Make(Form_hgraf);
        Make(Form_prubehy);
        Make(Form_veliciny);
        Make(Form_rozsahy);
        Make(Form_export);
        Make(Form_energie);
        Make(Form_norma);
        Make(Form_kvalita);
        Make(Form_souhrn);
        Make(Form_hladiny);
        Make(Form_proudy);
        Make(Form_ucinik);
        Make(Form_programovani);
        Make(Form_mereni);
        Make(Form_displej);
        Make(Form_rele);
        Make(Form_GSM);
        Make(Form_meridlo);
        Make(Form_fazory);
        Make(Form_fft);
        Make(Form_fft_tabulka);
        Make(Form_histogramy);
        Make(Form_informace);
        Make(Form_FLASH_BIN);
        Make(Form_eeprom);
        Make(Form_sram);
        Make(Form_kanal);
        Make(Form_korekce);
        Make(Form_hardware);
        Make(Form_vc);
        Make(Form_prevod);
        Make(Form_firmware);
        Make(Form_testloop);
    }
    void TearDown() override {
        // Windows are deleted in reverse order, the last made first.
        while (!destroyers.empty()) {
            destroyers.back()();
            destroyers.pop_back();
        }
        // The data file is released only after all windows are gone, and the link fixture is torn
        // down last.
        ReleaseLoadedDataFile();
        PtyLinkTest::TearDown();
    }
    template <class Form> void Make(Form*& variable) {
        variable = new Form();
        // The lambda captures the pointer variable by reference, so it deletes whatever that
        // variable holds at tear-down and then sets it to null.
        destroyers.emplace_back([&variable] {
            delete variable;
            variable = nullptr;
        });
    }

    // Shows a window as the user opens it (without waiting for it to
    // close), lets it settle, looks at it and hides it again.
    void Look(QWidget& window, const std::string& name) {
        // ui.shown collects the messages shown while the window is open; clearing it first ties
        // them to this window alone.
        ui.shown.clear();
        window.show();
        // Three rounds of event processing give layout and posted events time to take effect
        // before the window is read.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        Survey(window, name);
        window.hide();
        // One more round lets the hide take effect before the next window opens.
        QApplication::processEvents();
    }
    // Looks at a window that is on the screen: its texts, the messages it
    // showed, and its picture.
    void Survey(QWidget& window, const std::string& name) {
        // Any failure reported below carries the window's name.
        SCOPED_TRACE(name);
        TextSurvey survey(window);
        survey.Run();
        QStringList texts = survey.Texts();
        QStringList problems = survey.Problems();
        // Each shown message adds both its caption id and its text id; an id whose text is empty,
        // "-" or the unloaded-language marker is a problem.
        for (const auto& shown : ui.shown) {
            for (int id : {shown.captionId, shown.textId}) {
                const QString text = T(id);
                texts << QString("message %1: %2").arg(id).arg(text);
                if (text.trimmed().isEmpty() || text == "-" || text.contains("Language not loaded"))
                    problems << QString("message %1 has no text").arg(id);
            }
        }
        // The picture and texts are saved before failures are reported, so a failing window still
        // leaves its files.
        SaveScreenshot(window, "window_" + name);
        SaveTexts(texts, "window_" + name);
        for (const QString& problem : problems)
            if (!allowed.contains(problem))
                ADD_FAILURE() << name << ": " << problem.toStdString();
    }

    TempDir dir;
    // Initialized after dir because members are initialized in declaration order; the file lies in
    // the test's temporary directory.
    std::string dataFile = dir.File("week.vrx");
    std::vector<std::function<void()>> destroyers;
    // Texts that stand as the window sets them itself.
    QStringList allowed;
};

// Modal dialogs block the call that opens them, so their survey and their closing are queued with
// singleShot(0) and run inside the dialog's own event loop.
TEST_F(WindowPictures, EvaluationWindows) {
    Look(*Form_intervaly, "interval_table");
    Look(*Form_statistika, "file_statistics");
    Look(*Form_hgraf, "histogram_graph");
    // The time course asks for its quantities first, and its axis ranges
    // on a button; both dialogs are modal.
    QTimer::singleShot(0, [this] {
        Survey(*Form_veliciny, "time_course_quantities");
        // Check boxes 1, 4, 7 and 13 are set, with the array counted from 0, before BitBtn1 is
        // clicked.
        for (int n : {1, 4, 7, 13})
            Form_veliciny->CheckBox[static_cast<size_t>(n - 1)]->setChecked(true);
        Form_veliciny->BitBtn1->click();
    });
    // The time course is given a fixed size of 992 by 633 before it is shown.
    Form_prubehy->resize(992, 633);
    Form_prubehy->show();
    QApplication::processEvents();
    // Queued before SpeedButton11Click, so the ranges dialog it opens is surveyed and closed with
    // BitBtn2 from within its own loop.
    QTimer::singleShot(0, [this] {
        Survey(*Form_rozsahy, "time_course_ranges");
        Form_rozsahy->BitBtn2->click();
    });
    Form_prubehy->SpeedButton11Click();
    Survey(*Form_prubehy, "time_course");
    Form_prubehy->hide();
    Look(*Form_energie, "energy");
    // The export window gets its request, the data file and a target in the temporary directory,
    // before it is shown.
    Form_export->Request(dataFile, dir.File("export.txt"));
    Look(*Form_export, "database_export");
}

TEST_F(WindowPictures, QualityWindows) {
    Look(*Form_kvalita, "quality");
    Look(*Form_norma, "quality_limits");
    Look(*Form_souhrn, "summary_report");
}

TEST_F(WindowPictures, SetupWindows) {
    Look(*Form_mereni, "setup");
    Look(*Form_hladiny, "voltage_levels");
    Look(*Form_proudy, "currents");
    Look(*Form_ucinik, "phase_shift");
    // The programming window needs its request before it is looked at.
    Form_programovani->SetRequest(Request());
    Look(*Form_programovani, "programming");
    Look(*Form_displej, "display_screens");
    Look(*Form_rele, "relay_limits");
    Look(*Form_GSM, "gsm");
}

TEST_F(WindowPictures, LiveWindows) {
    Look(*Form_meridlo, "live_meter");
    Look(*Form_fazory, "live_phasors");
    Look(*Form_fft, "live_spectrum");
    Look(*Form_fft_tabulka, "live_harmonics");
    Look(*Form_histogramy, "live_statistics");
    // Every page of the statistics: the tables' headings and values.
    const std::pair<QWidget*, const char*> pages[] = {
        {Form_histogramy->TabSheet2, "live_statistics_tables"},
        {Form_histogramy->TabSheet3, "live_statistics_quarters"},
        {Form_histogramy->TabSheet4, "live_statistics_graph"}};
    // Each statistics page in turn is made current and the whole window is looked at again, so
    // only that page's controls count as visible.
    for (const auto& [page, name] : pages) {
        Form_histogramy->Zalozky->setCurrentWidget(page);
        Look(*Form_histogramy, name);
    }
    // The first page is made current again afterwards.
    Form_histogramy->Zalozky->setCurrentWidget(Form_histogramy->TabSheet1);
}

// Leading currents near the top of their range: the meter's reactive powers are negative numbers
// of many digits, and each still shows whole.
TEST_F(WindowPictures, LiveMeterWithLargeNegativeReactivePowers) {
    monitor.Edit([](vrxsim::MonitorState& s) {
        for (int i = 1; i <= 3; ++i) {
            // Channels 1 to 3 get 102 RMS each, at the top of their range.
            s.commands.live.inputs[static_cast<size_t>(i)].rms = 102.0f;
            // 30 degrees ahead of its voltage (channels 4 to 6).
            s.commands.live.inputs[static_cast<size_t>(i)].phaseDeg =
                s.commands.live.inputs[static_cast<size_t>(i + 3)].phaseDeg + 30.0f;
        }
        vrxsim::ApplySines(s.commands.live);
    });
    Look(*Form_meridlo, "live_meter_leading");
    bool negative = false;
    // Column 0 is skipped, and the test needs only one value in row 8 to start with '-'.
    for (int c = 1; c < Form_meridlo->Tabulka_meridlo->columnCount(); ++c)
        negative =
            negative || Form_meridlo->Tabulka_meridlo->item(8, c)->text().trimmed().startsWith('-'); // Q
    EXPECT_TRUE(negative) << "no negative reactive power shown";
}

TEST_F(WindowPictures, ServiceWindows) {
    Look(*Form_informace, "device_information");
    Look(*Form_eeprom, "eeprom");
    Look(*Form_sram, "sram");
    Look(*Form_kanal, "channel");
    Look(*Form_korekce, "corrections");
    Look(*Form_hardware, "hardware_options");
    Look(*Form_vc, "serial_number");
    Look(*Form_prevod, "ratio_constants");
    Look(*Form_firmware, "firmware");
    // The update mode's longer details.
    Form_firmware->show();
    // The prepared Yes answers the message BitBtn1Click shows, after which update mode must be on.
    ui.answers = {MsgAnswer::Yes};
    Form_firmware->BitBtn1Click();
    ASSERT_TRUE(Form_firmware->FirmwareUpdateMode);
    Survey(*Form_firmware, "firmware_update_mode");
    Form_firmware->BitBtn7Click();
    Form_firmware->hide();
    Look(*Form_testloop, "probe_test");
    // The dump asks for its file first; cancelling it leaves the window.
    Form_FLASH_BIN->ChooseFile = [] { return std::string(); };
    Look(*Form_FLASH_BIN, "flash_dump");
    // The progress pop-up has a fixed Czech text of its own.
    allowed << "Label1: Czech text: Probíhá kopírování dat ...";
    Look(*Form_procenta, "progress");
}

} // namespace
} // namespace vrx::test
