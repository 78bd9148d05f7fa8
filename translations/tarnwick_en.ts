<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ServerRow</name>
    <message numerus="yes">
        <source>%n containers</source>
        <translation>
            <numerusform>%n container</numerusform>
            <numerusform>%n containers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>container engine, %n containers</source>
        <extracomment>How a screen reader names the kind of an engine&apos;s row.</extracomment>
        <translation>
            <numerusform>container engine, %n container</numerusform>
            <numerusform>container engine, %n containers</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarnwick::RowTrailing</name>
    <message numerus="yes">
        <source>%n more ports</source>
        <extracomment>Said for “+2” after a row&apos;s port buttons: the ports that have no button.</extracomment>
        <translation>
            <numerusform>%n more port</numerusform>
            <numerusform>%n more ports</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarnwick::StatusItem</name>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n server</numerusform>
            <numerusform>%n servers</numerusform>
        </translation>
    </message>
</context>
</TS>
