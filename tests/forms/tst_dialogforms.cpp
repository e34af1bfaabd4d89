// The five dialog forms: object names and classes, texts and their translation context, the
// ranges of the parameter boxes, and the little behaviour the forms carry themselves.

#include "ui_busyDialog.h"
#include "ui_firmwareUpgradeDlg.h"
#include "ui_overrideParams.h"
#include "ui_selectBusNode.h"
#include "ui_ZTSpecialFWDialog.h"

#include <QtTest>
#include <QTextBlock>
#include <QTranslator>

#include <memory>

namespace {

// One form object of any of the five classes, so that data tables can name the form.
class AnyForm
{
public:
    // Virtual because makeForm() hands out a pointer to this base, and deleting it must destroy
    // the FormOf behind it.
    virtual ~AnyForm() = default;
    virtual void setupUi(QDialog *dialog) = 0;
    virtual void retranslateUi(QDialog *dialog) = 0;
};

// Holds one form class by value and forwards the virtual calls to it. Ui needs no base class, just
// a default constructor and the two methods by these names. The widgets belong to the dialog
// passed in, so the wrapper may go before the dialog does.
template<class Ui>
class FormOf : public AnyForm
{
public:
    void setupUi(QDialog *dialog) override { ui.setupUi(dialog); }
    void retranslateUi(QDialog *dialog) override { ui.retranslateUi(dialog); }
    Ui ui;
};

// The name serves as more than a key: the tests also expect it as the dialog's object name and as
// the context of its translations.
std::unique_ptr<AnyForm> makeForm(const QString &name)
{
    if (name == "overrideParams")
        return std::make_unique<FormOf<Ui_overrideParams>>();
    if (name == "firmwareUpgradeDlg")
        return std::make_unique<FormOf<Ui_firmwareUpgradeDlg>>();
    if (name == "ZTSpecialFWDialog")
        return std::make_unique<FormOf<Ui_ZTSpecialFWDialog>>();
    if (name == "selectBusNode")
        return std::make_unique<FormOf<Ui_selectBusNode>>();
    if (name == "busyDialog")
        return std::make_unique<FormOf<Ui_busyDialog>>();
    // Ends the test program, so a misspelt name in a data table cannot pass unnoticed. qFatal()
    // does not return, which is why no return statement follows.
    qFatal("unknown form %s", qPrintable(name));
}

// Feeds the rows of existingObjectNameIsKept(). Each entry must be a name makeForm() knows, and a
// form added there gets no row in that test until it is listed here too.
const QStringList formNames = {"overrideParams", "firmwareUpgradeDlg", "ZTSpecialFWDialog", "selectBusNode",
                               "busyDialog"};

// Translates the texts of the program's own contexts (Qt's own start with 'Q') by prefixing "xx:",
// and records every (context, source) pair it was asked for.
class RecordingTranslator : public QTranslator
{
public:
    // A QTranslator without a loaded file calls itself empty, and installTranslator() announces no
    // language change for an empty one. This one has texts to give without a file.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int) const override
    {
        const QString ctx = QString::fromUtf8(context);
        // A null string means "no translation here", so the toolkit falls back to its own text.
        // Such requests are also left out of the list, which texts() compares in full with the
        // form's own strings.
        if (ctx.startsWith('Q'))
            return {};
        asked.append({ctx, QString::fromUtf8(sourceText), QString::fromUtf8(disambiguation)});
        // The prefix shows in a widget that its text went through the translator: "Busy" comes
        // back as "xx:Busy".
        return "xx:" + QString::fromUtf8(sourceText);
    }
    struct Request
    {
        QString context, source, disambiguation;
    };
    // Mutable because translate() is const in QTranslator and still has to record. Repeated
    // requests are kept, one entry each, so a text used by two widgets is found twice.
    mutable QList<Request> asked;
};

// The spin boxes of ZTSpecialFWDialog, shared by the object list and the range table so that both
// tests cover the same set.
const char *const forceBoxes[] = {"JBP_FORCE_P",
                                  "JBP_FORCE_I",
                                  "JBP_FORCE_D",
                                  "JBP_SPRING_CONSTANT",
                                  "JBP_FORCE_FAULT_LIMIT",
                                  "JBP_FORCE_TOUCH_THRESHOLD",
                                  "JBP_FORCE_TARE_THRESHOLD",
                                  "JBP_FORCE_TARE_STABILIZE_TIME",
                                  "JBP_FORCE_D_FILTER_FREQ",
                                  "JBP_FORCE_FILTER_FREQ",
                                  "JBP_ACCEL_LIMIT_IN_TOUCH_PROBING",
                                  "JBP_VEL_LIMIT_IN_TOUCH_PROBING",
                                  "JBP_ACCEL_LIMIT_IN_FORCE_CONTROL",
                                  "JBP_VEL_LIMIT_IN_FORCE_CONTROL"};

} // namespace

// The table-driven tests name a form in each row and build it through makeForm(); the later ones
// use a form class directly because they need its typed members. Each test function sets up a
// dialog of its own, so no row depends on another and the order of the tests does not matter.
class DialogFormsTest : public QObject
{
    Q_OBJECT

private slots:
    // Any warning (a failed connection, a bad property) fails the test; the offscreen platform's
    // note on size hints of shown windows is no fault of the forms.
    void init() { QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support propagateSizeHints)")); }

    void objects_data();
    void objects();
    void windowSettings_data();
    void windowSettings();
    void existingObjectNameIsKept_data();
    void existingObjectNameIsKept();
    void texts_data();
    void texts();
    void spinBoxes_data();
    void spinBoxes();
    void overrideFocusOrder();
    void nodeSelection_data();
    void nodeSelection();
    void troubleshootingLink();
    void upgradeLogEmptiedByRetranslation();
    void busyLabelPlacement();
};

void DialogFormsTest::objects_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("objects"); // "name Class", every named object of the form

    QTest::newRow("overrideParams") << "overrideParams"
                                    << QStringList{"verticalLayout QVBoxLayout",
                                                   "groupBox QGroupBox",
                                                   "gridLayout QGridLayout",
                                                   "label QLabel",
                                                   "label_2 QLabel",
                                                   "overrideAddr1 QSpinBox",
                                                   "overrideVal1 QSpinBox",
                                                   "overrideAddr2 QSpinBox",
                                                   "overrideVal2 QSpinBox",
                                                   "overrideAddr3 QSpinBox",
                                                   "overrideVal3 QSpinBox",
                                                   "groupBox_2 QGroupBox",
                                                   "verticalLayout_2 QVBoxLayout",
                                                   "customParamDisplay QSpinBox",
                                                   "label_3 QLabel"};

    QTest::newRow("firmwareUpgradeDlg") << "firmwareUpgradeDlg"
                                        << QStringList{"verticalLayout QVBoxLayout",    "log QPlainTextEdit",
                                                       "resetToFactoryState QCheckBox", "horizontalLayout QHBoxLayout",
                                                       "openFile QPushButton",          "close QPushButton"};

    // Built in steps: 3 containers, 14 labels and the 14 force boxes make 31 entries. Their order
    // is free, as objects() sorts both sides.
    QStringList special{"gridLayout QGridLayout", "groupBox QGroupBox", "gridLayout_2 QGridLayout"};
    for (const char *label : {"label", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7", "label_8",
                              "label_9", "label_10", "label_11", "label_12", "label_13", "label_14"})
        special << QString(label) + " QLabel";
    for (const char *box : forceBoxes)
        special << QString(box) + " QSpinBox";
    QTest::newRow("ZTSpecialFWDialog") << "ZTSpecialFWDialog" << special;

    QTest::newRow("selectBusNode") << "selectBusNode"
                                   << QStringList{"verticalLayout QVBoxLayout", "label QLabel", "nodeList QListWidget",
                                                  "label_2 QLabel", "buttonBox QDialogButtonBox"};

    QTest::newRow("busyDialog") << "busyDialog" << QStringList{"label QLabel"};
}

// The main window finds parameter widgets by name and class, so both are part of the interface;
// the full list also catches a stray or misspelt object.
void DialogFormsTest::objects()
{
    QFETCH(QString, form);
    QFETCH(QStringList, objects);

    QDialog dialog;
    auto ui = makeForm(form);
    ui->setupUi(&dialog);
    // The dialog had no name before setupUi(), so it takes the form's; existingObjectNameIsKept()
    // covers the other case.
    QCOMPARE(dialog.objectName(), form);

    QStringList found;
    for (QObject *child : dialog.findChildren<QObject *>()) {
        const QString name = child->objectName();
        // Composite widgets create helpers of their own, such as the line edit inside a spin box.
        // These are unnamed or named with "qt_", and they are not part of the form.
        if (!name.isEmpty() && !name.startsWith("qt_"))
            found << name + ' ' + child->metaObject()->className();
    }
    // Children come in the order of their creation, which is not checked here. Sorting leaves a
    // comparison of the names, the classes and how often each occurs.
    found.sort();
    objects.sort();
    QCOMPARE(found, objects);
}

void DialogFormsTest::windowSettings_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<Qt::WindowModality>("modality");

    // Modal and modality go together: a dialog set modal reports ApplicationModal, one that is not
    // reports NonModal. A row that mixes them cannot pass.
    QTest::newRow("overrideParams") << "overrideParams" << QSize(310, 239) << false << Qt::NonModal;
    QTest::newRow("firmwareUpgradeDlg") << "firmwareUpgradeDlg" << QSize(500, 447) << true << Qt::ApplicationModal;
    QTest::newRow("ZTSpecialFWDialog") << "ZTSpecialFWDialog" << QSize(477, 477) << false << Qt::NonModal;
    QTest::newRow("selectBusNode") << "selectBusNode" << QSize(483, 234) << false << Qt::NonModal;
    QTest::newRow("busyDialog") << "busyDialog" << QSize(273, 107) << true << Qt::ApplicationModal;
}

void DialogFormsTest::windowSettings()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);
    QFETCH(bool, modal);
    QFETCH(Qt::WindowModality, modality);

    QDialog dialog;
    auto ui = makeForm(form);
    ui->setupUi(&dialog);
    // Read before the dialog is ever shown, so this is the size the form sets and not one the
    // window system has adjusted.
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.isModal(), modal);
    QCOMPARE(dialog.windowModality(), modality);
    QVERIFY(!dialog.isSizeGripEnabled());
    // The upgrade dialog refuses context menus; the others keep the default.
    QCOMPARE(dialog.contextMenuPolicy(), form == "firmwareUpgradeDlg" ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    // The only form whose size policy is checked: it may grow in height but not shrink below its
    // minimum.
    if (form == "ZTSpecialFWDialog") {
        QCOMPARE(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(dialog.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    }
}

void DialogFormsTest::existingObjectNameIsKept_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &form : formNames)
        QTest::newRow(qPrintable(form)) << form;
}

void DialogFormsTest::existingObjectNameIsKept()
{
    QFETCH(QString, form);
    QDialog dialog;
    // Set before setupUi(), which may name the dialog only when it has no name yet. Code that
    // looks the dialog up by a name of its own relies on this.
    dialog.setObjectName("namedByCaller");
    auto ui = makeForm(form);
    ui->setupUi(&dialog);
    QCOMPARE(dialog.objectName(), QString("namedByCaller"));
}

// The strings are the source texts, which are the keys of the translation files. They must match
// the forms character for character, since any change of wording, spelling or markup leaves
// existing translations without their key.
void DialogFormsTest::texts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts"); // every translatable text but the title

    QTest::newRow("overrideParams") << "overrideParams"
                                    << "Override parameters"
                                    << QStringList{"Parameter override table", "Param address", "Override value",
                                                   "Display custom parameter in status page",
                                                   "Click apply on main window to activate settings"};
    // The doubled ampersand belongs to the source text. On a button a single one would mark a
    // shortcut letter, so two are needed to show one.
    QTest::newRow("firmwareUpgradeDlg") << "firmwareUpgradeDlg"
                                        << "Firmware upgrade"
                                        << QStringList{"Reset device parameters to factory state",
                                                       "Open file && start upgrade", "Close"};
    // "0 (infinite bandwidth)" stands here twice on purpose: both filter boxes ask for it, and
    // texts() compares the number of requests too. The µ survives because RecordingTranslator
    // reads source texts as UTF-8.
    QTest::newRow("ZTSpecialFWDialog") << "ZTSpecialFWDialog"
                                       << "Additional feature controls"
                                       << QStringList{"Force control",
                                                      "Force control P gain",
                                                      "Force control I gain",
                                                      "Force control D gain",
                                                      "Spring constant (µg/count)",
                                                      "Force fault threshold (mg)",
                                                      "Touch threshold (mg)",
                                                      "Tare stabilization threshold (mg)",
                                                      "Tare stabilization time (ms)",
                                                      "D controller filter (1-10000Hz or 0 for infinite BW)",
                                                      "0 (infinite bandwidth)",
                                                      "General force filter (1-10000Hz or 0 for infinite BW)",
                                                      "0 (infinite bandwidth)",
                                                      "Touch probing mode acceleration limit",
                                                      "Touch probling mode velocity limit",
                                                      "Force control mode acceleration limit",
                                                      "Force control mode velocity limit"};
    // A rich text label is one source text with all its markup, so even a new link colour makes a
    // new key.
    QTest::newRow("selectBusNode") << "selectBusNode"
                                   << "Connect device"
                                   << QStringList{
                                          "List of found & powered drives in the Jarnbus bus",
                                          "<html><head/><body><p>Choose device to connect. Device doesn't appear? "
                                          "See <a href=\"https://www.brenvikdevices.com/wiki/"
                                          "Device_connection_troubleshooting\"><span style=\" text-decoration: "
                                          "underline; color:#0057ae;\">troubleshooting</span></a>.</p></body></html>"};
    QTest::newRow("busyDialog") << "busyDialog"
                                << "Busy"
                                << QStringList{"<html><head/><body><p align=\"center\">Tunelo is working...<br/>Please "
                                               "wait few seconds</p></body></html>"};
}

// A language change retranslates every text, in the dialog's own context and without
// disambiguation, so one translation file serves the form and the main window's lookups.
void DialogFormsTest::texts()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);

    QDialog dialog;
    auto ui = makeForm(form);
    ui->setupUi(&dialog);
    QCOMPARE(dialog.windowTitle(), title);

    // Installed only after setupUi(), so the title above is still the untranslated one and the
    // list holds just what retranslateUi() asks for.
    RecordingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Called directly, because a plain QDialog does nothing of the kind by itself when the
    // language changes; the program has to make this call.
    ui->retranslateUi(&dialog);
    // Taken out at once, so that nothing asked for later reaches the list.
    QCoreApplication::removeTranslator(&translator);

    QStringList asked;
    for (const auto &request : translator.asked) {
        QCOMPARE(request.context, form);
        // A text without disambiguation arrives as a null pointer, which fromUtf8() turns into a
        // null string, equal to QString().
        QCOMPARE(request.disambiguation, QString());
        asked << request.source;
    }
    // The title is a column of its own in the table but is requested like the other texts, so it
    // joins them before the lists are compared.
    texts << title;
    asked.sort();
    texts.sort();
    QCOMPARE(asked, texts);
    QCOMPARE(dialog.windowTitle(), "xx:" + title);
}

void DialogFormsTest::spinBoxes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("specialText");

    // Parameter addresses end below 16384; override values reach far into the negative.
    for (const char *box : {"overrideAddr1", "overrideAddr2", "overrideAddr3", "customParamDisplay"})
        QTest::newRow(box) << "overrideParams" << box << 0 << 16383 << "";
    for (const char *box : {"overrideVal1", "overrideVal2", "overrideVal3"})
        QTest::newRow(box) << "overrideParams" << box << -999999999 << 999999999 << "";
    // The force boxes keep the toolkit's range until the drive's limits arrive.
    for (const char *box : forceBoxes) {
        // True for JBP_FORCE_D_FILTER_FREQ and JBP_FORCE_FILTER_FREQ. In these two, 0 is shown as
        // words instead of a number.
        const bool filter = QByteArray(box).endsWith("FILTER_FREQ");
        QTest::newRow(box) << "ZTSpecialFWDialog" << box << 0 << 99 << (filter ? "0 (infinite bandwidth)" : "");
    }
}

void DialogFormsTest::spinBoxes()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, specialText);

    QDialog dialog;
    auto ui = makeForm(form);
    ui->setupUi(&dialog);
    // Looks for name and class together, so a box of another class gives null and the check below
    // stops the row before the pointer is used.
    auto *spin = dialog.findChild<QSpinBox *>(box);
    QVERIFY(spin);
    QCOMPARE(spin->value(), 0);
    // A spin box shows this text in place of its minimum, so it can stand for 0 only while the
    // minimum is 0.
    QCOMPARE(spin->specialValueText(), specialText);

    // Goes one step past each end and expects the box to stop at the limit: overrideAddr1 is given
    // 16384 and keeps 16383, then is given -1 and keeps 0. The largest limit in the table,
    // 999999999, leaves room for the + 1 in an int.
    spin->setValue(maximum + 1);
    QCOMPARE(spin->value(), maximum);
    spin->setValue(minimum - 1);
    QCOMPARE(spin->value(), minimum);
}

void DialogFormsTest::overrideFocusOrder()
{
    QDialog dialog;
    Ui_overrideParams ui;
    ui.setupUi(&dialog);

    // Each address is followed by its own value, so Tab fills the table row by row.
    const QList<QWidget *> expected{ui.overrideAddr1, ui.overrideVal1,  ui.overrideAddr2,
                                    ui.overrideVal2,  ui.overrideAddr3, ui.overrideVal3};
    QList<QWidget *> chain{ui.overrideAddr1};
    // Follows the focus chain from the first box and collects the expected widgets in the order
    // met. The chain also runs through other widgets of the dialog, which are skipped. The loop
    // ends with the sixth box, so what follows it in the chain is not checked.
    for (QWidget *w = ui.overrideAddr1->nextInFocusChain(); chain.size() < expected.size(); w = w->nextInFocusChain()) {
        QVERIFY(w != ui.overrideAddr1); // went round without meeting all six
        if (expected.contains(w))
            chain << w;
    }
    QCOMPARE(chain, expected);
}

void DialogFormsTest::nodeSelection_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    QTest::newRow("double click") << "double click" << int(QDialog::Accepted);
    QTest::newRow("Open") << "Open" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
}

void DialogFormsTest::nodeSelection()
{
    QFETCH(QString, action);
    QFETCH(int, result);

    QDialog dialog;
    Ui_selectBusNode ui;
    ui.setupUi(&dialog);
    ui.nodeList->addItems({"Node 1", "Node 2"});
    // A new dialog's result is 0, the same as Rejected. Starting from -1 makes sure that the
    // result in the Cancel row comes from the click.
    dialog.setResult(-1);
    dialog.show();
    // The list must be laid out before an item's rectangle means anything, and the clicks need a
    // window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QSignalSpy finished(&dialog, &QDialog::finished);
    if (action == "double click") {
        // An item view takes its mouse events on the viewport, and visualItemRect() is in the
        // viewport's coordinates. Clicks sent to the list itself would miss the item.
        QWidget *viewport = ui.nodeList->viewport();
        const QPoint spot = ui.nodeList->visualItemRect(ui.nodeList->item(1)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, spot);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, spot);
    } else {
        // The buttons do not touch the list, so the row is chosen here for the last check to hold
        // in these cases too.
        ui.nodeList->setCurrentRow(1);
        const auto which = action == "Open" ? QDialogButtonBox::Open : QDialogButtonBox::Cancel;
        // button() gives null when the box lacks that standard button; the row then fails here
        // instead of clicking on nothing.
        QVERIFY(ui.buttonBox->button(which));
        QTest::mouseClick(ui.buttonBox->button(which), Qt::LeftButton);
    }

    // Exactly one: if an action were connected to the dialog twice, it would finish twice and the
    // count would be 2.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ui.nodeList->currentRow(), 1); // what the main window reads after acceptance
}

void DialogFormsTest::troubleshootingLink()
{
    QDialog dialog;
    Ui_selectBusNode ui;
    ui.setupUi(&dialog);
    // With this set the label opens the link itself. Without it a click would only emit
    // linkActivated(), and someone would have to handle that.
    QVERIFY(ui.label_2->openExternalLinks());

    // Passing the markup through a document leaves the sentence as the user reads it, so this
    // check is independent of tags and colours.
    QTextDocument doc;
    doc.setHtml(ui.label_2->text());
    QCOMPARE(doc.toPlainText(), QString("Choose device to connect. Device doesn't appear? See troubleshooting."));
    // Captures what stands between the quotes. If there is no link the capture is empty, the URL
    // has no scheme and the next check fails. Only scheme and path are compared here; the full
    // address is part of the string in texts_data().
    const QRegularExpression href("href=\"([^\"]*)\"");
    const QUrl link(href.match(ui.label_2->text()).captured(1));
    QCOMPARE(link.scheme(), QString("https"));
    QCOMPARE(link.path(), QString("/wiki/Device_connection_troubleshooting"));
}

void DialogFormsTest::upgradeLogEmptiedByRetranslation()
{
    QDialog dialog;
    Ui_firmwareUpgradeDlg ui;
    ui.setupUi(&dialog);
    QVERIFY(ui.log->isReadOnly());
    QVERIFY(ui.log->document()->isEmpty());
    QVERIFY(!ui.resetToFactoryState->isChecked());
    QCOMPARE(ui.openFile->text(), QString("Open file && start upgrade"));

    // The log must hold something first, otherwise the last check would pass even if retranslation
    // left it alone.
    ui.log->appendHtml("<b>Flashing</b> block 1");
    QVERIFY(!ui.log->document()->isEmpty());
    // Retranslating clears the log along with setting the texts, so lines written during an
    // upgrade do not outlast a language change.
    ui.retranslateUi(&dialog);
    QVERIFY(ui.log->document()->isEmpty());
}

void DialogFormsTest::busyLabelPlacement()
{
    QDialog dialog;
    Ui_busyDialog ui;
    ui.setupUi(&dialog);
    // Without a layout the label keeps its fixed rectangle whatever the dialog's size or the
    // length of a translation. It reaches 30 + 211 = 241 of 273 pixels across and 10 + 81 = 91 of
    // 107 down.
    QVERIFY(!dialog.layout());
    QCOMPARE(ui.label->geometry(), QRect(30, 10, 211, 81));

    QTextDocument doc;
    doc.setHtml(ui.label->text());
    // The <br/> in the label's markup comes out of toPlainText() as a newline.
    QCOMPARE(doc.toPlainText(), QString("Tunelo is working...\nPlease wait few seconds"));
    // The mask drops the vertical bits, so only the centring from the paragraph's align attribute
    // is compared.
    QCOMPARE(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(DialogFormsTest)
#include "tst_dialogforms.moc"
