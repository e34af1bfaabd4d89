#include "coretest.h"

#include <QCoreApplication>
#include <QTest>

std::vector<CoreTest::Factory> &CoreTest::registry()
{
    static std::vector<Factory> factories;
    return factories;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const CoreTest::Factory &make : CoreTest::registry()) {
        const std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
