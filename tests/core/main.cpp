#include "coretest.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QTest>

std::vector<CoreTest::Factory> &CoreTest::registry()
{
    static std::vector<Factory> factories;
    return factories;
}

// Runs every test class, or only those named on the command line (tst_core TestListings wiki).
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The parameter model's trace lines are part of what these tests check.
    QLoggingCategory::setFilterRules(QLatin1String(kAllTracesRule));

    std::vector<std::unique_ptr<QObject>> tests;
    for (const CoreTest::Factory &make : CoreTest::registry())
        tests.push_back(make());

    QStringList classNames;
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool isClass = std::any_of(tests.begin(), tests.end(), [&](const auto &t) {
            return arg == QLatin1String(t->metaObject()->className());
        });
        (isClass ? classNames : args).append(arg);
    }

    int failed = 0;
    for (const auto &test : tests) {
        if (classNames.isEmpty() || classNames.contains(test->metaObject()->className()))
            failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
