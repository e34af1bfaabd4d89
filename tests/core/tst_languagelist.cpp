/*
 * Fills a temporary translations folder with files as each table row describes, reads it back as a
 * language list, and compares the shown names, the files behind them and the custom-set flag. The
 * rows run independently, since each gets a new folder.
 */
#include "coretest.h"
#include "languagelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The language list read from a translations folder. The test catalogues name their languages
// "Alpha" and "Beta"; "unnamed" has no entry for "English"; "junk" is no translation file at all.
class TestLanguageList : public QObject
{
    Q_OBJECT

private:
    // Both "junk" and "text" write the same plain line; any other content names a test catalogue
    // that is copied under the wanted name. Returns false when opening, writing or copying fails.
    // QFile::copy does not overwrite, so a row can't place two catalogues under one name.
    static bool place(const QString &folder, const QString &name, const QString &content)
    {
        const QString target = folder + QLatin1Char('/') + name;
        if (content == QLatin1String("junk") || content == QLatin1String("text")) {
            QFile file(target);
            return file.open(QIODevice::WriteOnly) && file.write("not a translation\n") > 0;
        }
        return QFile::copy(QStringLiteral(CORE_TEST_LANGUAGES "/%1.qm").arg(content), target);
    }

private slots:
    // The items and files columns run in parallel, but the closing "Add your language.." item has
    // no file. Items is therefore one longer than files, except with a custom set, where both the
    // built-in English and that closing item are gone.
    void folderTable_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QStringList>("folderFiles"); // "name=content"
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("files"); // file names, or the default entry
        QTest::addColumn<bool>("customSet");

        const QString english = QStringLiteral("English");
        const QString add = QStringLiteral("Add your language..");
        const QString builtIn = defaultLanguageEntry;

        // A missing folder gives the same list as an empty one.
        QTest::newRow("no folder") << false << QStringList{} << QStringList{english, add} << QStringList{builtIn}
                                   << false;
        QTest::newRow("no files") << true << QStringList{} << QStringList{english, add} << QStringList{builtIn}
                                  << false;
        QTest::newRow("other files only") << true << QStringList{"readme.txt=text", "alpha.ts=text"}
                                          << QStringList{english, add} << QStringList{builtIn} << false;
        // Name order is case-sensitive: upper case before lower case; the suffix matches in any case.
        QTest::newRow("two files") << true << QStringList{"de.qm=beta", "Fi.QM=alpha"}
                                   << QStringList{english, "Alpha", "Beta", add}
                                   << QStringList{builtIn, "Fi.QM", "de.qm"} << false;
        QTest::newRow("custom set") << true << QStringList{"xx_custom.qm=alpha"} << QStringList{"Alpha"}
                                    << QStringList{"xx_custom.qm"} << true;
        // Only the end of the name counts, case-sensitive; the other files stay in the list.
        QTest::newRow("custom set among others")
            << true << QStringList{"yy.qm=beta", "mycustom.qm=alpha"} << QStringList{"Alpha", "Beta"}
            << QStringList{"mycustom.qm", "yy.qm"} << true;
        QTest::newRow("custom in other case")
            << true << QStringList{"xx_Custom.qm=alpha"} << QStringList{english, "Alpha", add}
            << QStringList{builtIn, "xx_Custom.qm"} << false;
        // A catalogue that loads but yields no name keeps its place with an empty item, so items
        // and files stay aligned.
        QTest::newRow("without an English entry")
            << true << QStringList{"un.qm=unnamed"} << QStringList{english, QString(), add}
            << QStringList{builtIn, "un.qm"} << false;
        // A file that can't be loaded is missing from both lists, not just from the names.
        QTest::newRow("unloadable file") << true << QStringList{"a.qm=junk", "b.qm=beta"}
                                         << QStringList{english, "Beta", add} << QStringList{builtIn, "b.qm"} << false;
        // The file name alone does not make a custom set; the file has to load as well, otherwise
        // the built-in entries stay.
        QTest::newRow("unloadable custom set")
            << true << QStringList{"xx_custom.qm=junk"} << QStringList{english, add} << QStringList{builtIn} << false;
    }
    void folderTable()
    {
        QFETCH(bool, folderExists);
        QFETCH(QStringList, folderFiles);
        QFETCH(QStringList, items);
        QFETCH(QStringList, files);
        QFETCH(bool, customSet);

        // The directory and all it holds are removed when this object goes out of scope at the end
        // of the row.
        QTemporaryDir app;
        QVERIFY(app.isValid());
        const QString folder = app.path() + QStringLiteral("/translations");
        if (folderExists)
            QVERIFY(QDir().mkdir(folder));
        for (const QString &entry : std::as_const(folderFiles)) {
            const QStringList parts = entry.split(QLatin1Char('='));
            QVERIFY2(place(folder, parts.at(0), parts.at(1)), qPrintable(entry));
        }
        // The table can hold only bare file names because the folder is not known before the run.
        // They are turned into full paths in place; the built-in entry is no file and stays as it
        // is.
        for (QString &file : files) {
            if (file != defaultLanguageEntry)
                file = folder + QLatin1Char('/') + file;
        }

        const LanguageList list = readLanguageList(folder);
        QCOMPARE(list.items, items);
        QCOMPARE(list.files, files);
        QCOMPARE(list.customSet, customSet);
    }
};

CORE_TEST(TestLanguageList)
#include "tst_languagelist.moc"
