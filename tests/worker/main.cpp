#include "tracecategories.h"
#include "workertest.h"

#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The worker's trace lines are part of what these tests check.
    QLoggingCategory::setFilterRules(QLatin1String(kAllTracesRule));
    WorkerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
