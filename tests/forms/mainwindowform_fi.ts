<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>MW</name>
    <message>
        <source>Welcome!</source>
        <translation>Tervetuloa!</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Yhdistä</translation>
    </message>
    <message>
        <source>Fault limits</source>
        <translation>Vikarajat</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>Ei tietoa</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Ei toimintoa</translation>
    </message>
    <message>
        <source>Logic low when overtravel</source>
        <translation>Matala yliajossa</translation>
    </message>
    <message>
        <source>Position control</source>
        <translation>Paikkasäätö</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Rajoittamaton</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Vakio</translation>
    </message>
    <message>
        <source>Capture on Apply</source>
        <translation>Kaappaa käytettäessä</translation>
    </message>
    <message>
        <source>50 Hz</source>
        <translation>50 hertsiä</translation>
    </message>
</context>
</TS>
