// What tests of the FTDI path compare against: the fake adapter layer's call log and the driver's
// messages for a failed open by description.
#ifndef TESTS_LIB_FAKE_ADAPTERS_H
#define TESTS_LIB_FAKE_ADAPTERS_H

#include "d2xx_fake.h"

#include <QByteArray>
#include <QStringList>

inline QStringList fakeLog()
{
    QStringList log;
    for (const std::string &entry : d2xxfake::log())
        log << QString::fromStdString(entry);
    return log;
}

inline QByteArray descriptionOpenFailed(const QByteArray &name)
{
    return "JBLib: FTDI port error: FT_OpenEx with device description " + name
           + " failed.\n"
             "JBLib: FTDI port error additional info: FTDI D2XX port open attempt was made by device description "
             "because jbOpenBus() argument format was not FTDIn where index number (0 or greater), or any other "
             "supported port name format.\n";
}

#endif
