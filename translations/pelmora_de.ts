<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>the option %1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: pelmora [--help] [--version]

Pelmora: design a small database of your own and keep records in it.

  -h, --help     show this help and end
  --version      show the version and end

The database is %1.
It sits beside the program when it is there or when the program runs from a folder it
can write; an installed program keeps it in $XDG_DATA_HOME/pelmora
(~/.local/share/pelmora) and offers to create it on the first start.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
