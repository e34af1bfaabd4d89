#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// The core tests form one binary: each test class registers itself with CORE_TEST and main runs
// them all in turn.
namespace CoreTest {

using Factory = std::function<std::unique_ptr<QObject>()>;

std::vector<Factory> &registry();

template<typename T>
struct Registration
{
    Registration()
    {
        registry().push_back([] { return std::make_unique<T>(); });
    }
};

} // namespace CoreTest

#define CORE_TEST(Class) static const CoreTest::Registration<Class> coreTestRegistration##Class;
