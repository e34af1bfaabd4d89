#include "workertest.h"

#include <QTest>

QTEST_GUILESS_MAIN(WorkerTest)
