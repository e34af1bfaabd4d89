<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>MW</name>
    <message>
        <source>Connect</source>
        <translation>Unnamed Connect</translation>
    </message>
</context>
</TS>
