<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Export</name>
    <message numerus="yes">
        <source>%Ln value(s) are not UTF-8 text (another program stored them); they were written with U+FFFD for the bytes that are not.</source>
        <translation>
            <numerusform>%Ln value is not UTF-8 text (another program stored it); it was written with U+FFFD for the bytes that are not.</numerusform>
            <numerusform>%Ln values are not UTF-8 text (another program stored them); they were written with U+FFFD for the bytes that are not.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln value(s) are empty texts; a workbook cannot tell them from empty cells, so they read back as fields with nothing in them. A CSV file keeps the difference.</source>
        <translation>
            <numerusform>%Ln value is an empty text; a workbook cannot tell it from an empty cell, so it reads back as a field with nothing in it. A CSV file keeps the difference.</numerusform>
            <numerusform>%Ln values are empty texts; a workbook cannot tell them from empty cells, so they read back as fields with nothing in them. A CSV file keeps the difference.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message numerus="yes">
        <source>The field %1 is no longer in the database: another user or program deleted it, so this record cannot be saved as the page shows it.

What you typed is kept: press Escape to stop editing, then Refresh Fields to rebuild the page.</source>
        <translation>
            <numerusform>The field %1 is no longer in the database: another user or program deleted it, so this record cannot be saved as the page shows it.

What you typed is kept: press Escape to stop editing, then Refresh Fields to rebuild the page.</numerusform>
            <numerusform>The fields %1 are no longer in the database: another user or program deleted them, so this record cannot be saved as the page shows it.

What you typed is kept: press Escape to stop editing, then Refresh Fields to rebuild the page.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The records table of %1 has no column for %2, so its values cannot be shown or saved.
Delete that field in &quot;Setup Fields&quot; to repair the field list; the other fields work as usual.</source>
        <translation>
            <numerusform>The records table of %1 has no column for %2, so its values cannot be shown or saved.
Delete that field in &quot;Setup Fields&quot; to repair the field list; the other fields work as usual.</numerusform>
            <numerusform>The records table of %1 has no column for %2, so their values cannot be shown or saved.
Delete those fields in &quot;Setup Fields&quot; to repair the field list; the other fields work as usual.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) held more text than a cell can hold (%1 characters) and were cut to fit in the report.</source>
        <translation>
            <numerusform>%n value held more text than a cell can hold (%1 characters) and was cut to fit in the report.</numerusform>
            <numerusform>%n values held more text than a cell can hold (%1 characters) and were cut to fit in the report.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %Ln record(s) to the report...</source>
        <translation>
            <numerusform>Writing %Ln record to the report...</numerusform>
            <numerusform>Writing %Ln records to the report...</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Form6</name>
    <message numerus="yes">
        <source>Delete the field in row %1 and its values in %Ln record(s)?</source>
        <translation>
            <numerusform>Delete the field in row %1 and its values in %Ln record?</numerusform>
            <numerusform>Delete the field in row %1 and its values in %Ln records?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete the field &quot;%1&quot; and its values in %Ln record(s)?</source>
        <translation>
            <numerusform>Delete the field &quot;%1&quot; and its values in %Ln record?</numerusform>
            <numerusform>Delete the field &quot;%1&quot; and its values in %Ln records?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PelmoraImport</name>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>would import %n row(s) of &quot;%1&quot;</source>
        <translation>
            <numerusform>would import %n row of &quot;%1&quot;</numerusform>
            <numerusform>would import %n rows of &quot;%1&quot;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>added %n record(s) to %1</source>
        <translation>
            <numerusform>added %n record to %1</numerusform>
            <numerusform>added %n records to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>made %1 with %n record(s)</source>
        <translation>
            <numerusform>made %1 with %n record</numerusform>
            <numerusform>made %1 with %n records</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Restore</name>
    <message numerus="yes">
        <source>%Ln record(s)</source>
        <translation>
            <numerusform>%Ln record</numerusform>
            <numerusform>%Ln records</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message numerus="yes">
        <source>Removing what was deleted more than %n day(s) ago...</source>
        <translation>
            <numerusform>Removing what was deleted more than %n day ago...</numerusform>
            <numerusform>Removing what was deleted more than %n days ago...</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) or row(s) cannot be read exactly and would be left out:

%1

Convert the rest?</source>
        <translation>
            <numerusform>%n value or row cannot be read exactly and would be left out:

%1

Convert the rest?</numerusform>
            <numerusform>%n values or rows cannot be read exactly and would be left out:

%1

Convert the rest?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 is now a Pelmora database with %n record(s).</source>
        <translation>
            <numerusform>%1 is now a Pelmora database with %n record.</numerusform>
            <numerusform>%1 is now a Pelmora database with %n records.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n value(s) or row(s) could not be read exactly and were left out.</source>
        <translation>
            <numerusform>

%n value or row could not be read exactly and was left out.</numerusform>
            <numerusform>

%n values or rows could not be read exactly and were left out.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message numerus="yes">
        <source>%n record(s) were exported to %1.</source>
        <translation>
            <numerusform>%n record was exported to %1.</numerusform>
            <numerusform>%n records were exported to %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>recovery::DeletedWindow</name>
    <message numerus="yes">
        <source>Deleted records and fields are kept for %Ln day(s), then removed when Pelmora starts.</source>
        <translation>
            <numerusform>Deleted records and fields are kept for %Ln day, then removed when Pelmora starts.</numerusform>
            <numerusform>Deleted records and fields are kept for %Ln days, then removed when Pelmora starts.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln value(s)</source>
        <translation>
            <numerusform>%Ln value</numerusform>
            <numerusform>%Ln values</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The field &quot;%1&quot; is back, with its values in %Ln record(s). It is the last field of the form.</source>
        <translation>
            <numerusform>The field &quot;%1&quot; is back, with its values in %Ln record. It is the last field of the form.</numerusform>
            <numerusform>The field &quot;%1&quot; is back, with its values in %Ln records. It is the last field of the form.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>transfer::ImportWindow</name>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the first %n rows are shown</source>
        <translation>
            <numerusform>the first %n rows are shown</numerusform>
            <numerusform>the first %n rows are shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n row(s) hold something that cannot be read exactly; the window lists what and where. It is left out (a value&apos;s field stays empty, a whole row when it does not fit the columns).

Import the rest?</source>
        <translation>
            <numerusform>%1 of the %n row holds something that cannot be read exactly; the window lists what and where. It is left out (a value&apos;s field stays empty, a whole row when it does not fit the columns).

Import the rest?</numerusform>
            <numerusform>%1 of the %n rows hold something that cannot be read exactly; the window lists what and where. It is left out (a value&apos;s field stays empty, a whole row when it does not fit the columns).

Import the rest?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) were imported from %1.</source>
        <translation>
            <numerusform>%n record was imported from %1.</numerusform>
            <numerusform>%n records were imported from %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n value(s) or row(s) could not be read exactly and were left out, as listed.</source>
        <translation>
            <numerusform>

%n value or row could not be read exactly and was left out, as listed.</numerusform>
            <numerusform>

%n values or rows could not be read exactly and were left out, as listed.</numerusform>
        </translation>
    </message>
</context>
</TS>
