<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MW</name>
    <message>
        <source>English</source>
        <translation>Testish</translation>
    </message>
    <message>
        <source>Auto apply</source>
        <translation>Testish auto apply</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Testish none</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Testish constant</translation>
    </message>
</context>
</TS>
