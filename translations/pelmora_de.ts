<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccessReader</name>
    <message>
        <source>&quot;%1&quot; cannot be read as an Access database.</source>
        <translation>„%1“ kann nicht als Access-Datenbank gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the table &quot;%2&quot; cannot be read.</source>
        <translation>„%1“: Die Tabelle „%2“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no table &quot;%2&quot;.</source>
        <translation>„%1“ enthält keine Tabelle „%2“.</translation>
    </message>
</context>
<context>
    <name>AccessValues</name>
    <message>
        <source>it is an attachment column: its files are no text</source>
        <translation>es ist eine Anlagenspalte: Ihre Dateien sind kein Text</translation>
    </message>
    <message>
        <source>it holds the earlier versions of an append-only memo, which Access keeps apart from the table</source>
        <translation>sie enthält die früheren Fassungen eines Memos, das nur ergänzt werden kann; Access speichert sie getrennt von der Tabelle</translation>
    </message>
    <message>
        <source>it is a multi-value column: Access keeps its values apart from the table, and the table holds only a key to them</source>
        <translation>es ist eine mehrwertige Spalte: Access speichert ihre Werte getrennt von der Tabelle, und die Tabelle enthält nur einen Schlüssel darauf</translation>
    </message>
    <message>
        <source>it is an attachment or multi-value column: the table holds only a key to its values</source>
        <translation>es ist eine Anlagenspalte oder eine mehrwertige Spalte: Die Tabelle enthält nur einen Schlüssel auf ihre Werte</translation>
    </message>
    <message>
        <source>it is an OLE Object column: pictures and files are no text</source>
        <translation>es ist eine OLE-Objekt-Spalte: Bilder und Dateien sind kein Text</translation>
    </message>
    <message>
        <source>it is a Binary column: its bytes are no text</source>
        <translation>es ist eine Binärspalte: Ihre Bytes sind kein Text</translation>
    </message>
    <message>
        <source>it is a Date/Time Extended column (Access 2019), which the Access reader (mdbtools) cannot read</source>
        <translation>es ist eine Spalte vom Typ „Datum/Uhrzeit erweitert“ (Access 2019), die das Leseprogramm für Access (mdbtools) nicht lesen kann</translation>
    </message>
    <message>
        <source>its type (number %1) is unknown to the Access reader (mdbtools)</source>
        <translation>ihr Typ (Nummer %1) ist dem Leseprogramm für Access (mdbtools) unbekannt</translation>
    </message>
    <message>
        <source>it is a calculated column: Access works its values out, and the file keeps them in a form that cannot be read</source>
        <translation>es ist eine berechnete Spalte: Access berechnet ihre Werte, und die Datei speichert sie in einer Form, die nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>its stored text is damaged</source>
        <translation>der gespeicherte Text ist beschädigt</translation>
    </message>
    <message>
        <source>its reference to the memo&apos;s text is damaged</source>
        <translation>der Verweis auf den Text des Memos ist beschädigt</translation>
    </message>
    <message>
        <source>the memo is damaged: %1 of its %2 bytes can be read</source>
        <translation>das Memo ist beschädigt: %1 seiner %2 Bytes können gelesen werden</translation>
    </message>
    <message>
        <source>its stored value is damaged</source>
        <translation>der gespeicherte Wert ist beschädigt</translation>
    </message>
    <message>
        <source>its date lies outside the years 1 to 9999</source>
        <translation>das Datum liegt außerhalb der Jahre 1 bis 9999</translation>
    </message>
    <message>
        <source>its type cannot be read</source>
        <translation>der Typ kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>Adodb</name>
    <message>
        <source>Operation is not allowed when the object is closed.</source>
        <translation>Der Vorgang ist nicht möglich, solange das Objekt geschlossen ist.</translation>
    </message>
    <message>
        <source>The table &apos;%1&apos; does not exist.</source>
        <translation>Die Tabelle „%1“ ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>The table &apos;%1&apos; has no column &apos;%2&apos;.</source>
        <translation>Die Tabelle „%1“ hat keine Spalte „%2“.</translation>
    </message>
    <message>
        <source>The database %1 already holds tables (%2); it is left as it is.</source>
        <translation>Die Datenbank %1 enthält bereits Tabellen (%2); sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>Database &apos;%1&apos; already exists.</source>
        <translation>Die Datenbank „%1“ ist bereits vorhanden.</translation>
    </message>
    <message>
        <source>Could not create &apos;%1&apos;: %2.</source>
        <translation>„%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>Operation cannot be performed while a statement of the connection is running.</source>
        <translation>Der Vorgang ist nicht möglich, solange eine Anweisung der Verbindung läuft.</translation>
    </message>
    <message>
        <source>The record has been deleted by another user.</source>
        <translation>Ein anderer Benutzer hat den Datensatz gelöscht.</translation>
    </message>
    <message>
        <source>The record was changed by another user since it was read.</source>
        <translation>Ein anderer Benutzer hat den Datensatz geändert, nachdem er gelesen wurde.</translation>
    </message>
    <message>
        <source>The current record has not been read.</source>
        <translation>Der aktuelle Datensatz wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>Another user changed the records while they were read; try again.</source>
        <translation>Ein anderer Benutzer hat die Datensätze geändert, während sie gelesen wurden; versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>The record was not added.</source>
        <translation>Der Datensatz wurde nicht hinzugefügt.</translation>
    </message>
    <message>
        <source>Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype.</source>
        <translation>Das aktuelle Recordset kann nicht geändert werden. Das kann am Provider oder an der gewählten Sperrart liegen.</translation>
    </message>
    <message>
        <source>The current record has been deleted.</source>
        <translation>Der aktuelle Datensatz wurde gelöscht.</translation>
    </message>
    <message>
        <source>Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.</source>
        <translation>BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht. Der Vorgang erfordert einen aktuellen Datensatz.</translation>
    </message>
    <message>
        <source>Item cannot be found in the collection corresponding to the requested name or ordinal (%1).</source>
        <translation>In der Auflistung gibt es kein Element mit dem angeforderten Namen oder der angeforderten Ordnungszahl (%1).</translation>
    </message>
    <message>
        <source>Either BOF or EOF is True. MoveNext is not possible.</source>
        <translation>BOF oder EOF ist True. MoveNext ist nicht möglich.</translation>
    </message>
    <message>
        <source>Either BOF or EOF is True. MovePrevious is not possible.</source>
        <translation>BOF oder EOF ist True. MovePrevious ist nicht möglich.</translation>
    </message>
    <message>
        <source>The position %1 is out of range.</source>
        <translation>Die Position %1 liegt außerhalb des gültigen Bereichs.</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; cannot be updated.</source>
        <translation>Das Feld „%1“ kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>The records on the database server %1 are the server&apos;s to back up (pg_dump); no copy is made here.</source>
        <translation>Die Datensätze auf dem Datenbankserver %1 zu sichern ist Sache des Servers (pg_dump); hier wird keine Kopie angelegt.</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The copy %1 could not be given its name.</source>
        <translation>Die Kopie %1 konnte nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>The check of the copy made before this change found the database damaged (%1). Restore from Backup in the File menu brings back the newest good copy.</source>
        <translation>Die Prüfung der Kopie vor dieser Änderung hat die Datenbank beschädigt vorgefunden (%1). „Aus Sicherung wiederherstellen...“ im Menü „Datei“ holt die neueste intakte Kopie zurück.</translation>
    </message>
    <message>
        <source>The copy made %1 is damaged too (%2).</source>
        <translation>Die Kopie vom %1 ist ebenfalls beschädigt (%2).</translation>
    </message>
    <message>
        <source>The copy %1 could not be written beside the database (%2).</source>
        <translation>Die Kopie %1 konnte nicht neben die Datenbank geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>The copy could not take the place of %1.</source>
        <translation>Die Kopie konnte %1 nicht ersetzen.</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>blanks around a caption are taken off</source>
        <translation>Leerzeichen am Anfang und Ende einer Beschriftung werden entfernt</translation>
    </message>
    <message>
        <source>brackets and control characters cannot stand in a caption</source>
        <translation>eckige Klammern und Steuerzeichen sind in einer Beschriftung nicht erlaubt</translation>
    </message>
    <message>
        <source>the column has no name</source>
        <translation>die Spalte hat keinen Namen</translation>
    </message>
    <message>
        <source>Source ID</source>
        <translation>Quell-ID</translation>
    </message>
    <message>
        <source>ID is the records&apos; own number</source>
        <translation>ID ist die eigene Nummer der Datensätze</translation>
    </message>
    <message>
        <source>a caption has at most %1 characters</source>
        <translation>eine Beschriftung hat höchstens %1 Zeichen</translation>
    </message>
    <message>
        <source>a number cannot be a caption</source>
        <translation>eine Zahl kann keine Beschriftung sein</translation>
    </message>
    <message>
        <source>another field has that caption</source>
        <translation>ein anderes Feld hat diese Beschriftung</translation>
    </message>
</context>
<context>
    <name>Catalogue</name>
    <message>
        <source>the field without a caption at place %1</source>
        <translation>das Feld ohne Beschriftung an Position %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>the option %1 needs a value</source>
        <translation>die Option %1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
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
        <translation>Aufruf: pelmora [--help] [--version]

Pelmora: Entwerfen Sie Ihre eigene kleine Datenbank und verwalten Sie Ihre Datensätze darin.

  -h, --help     diese Hilfe anzeigen und beenden
  --version      die Version anzeigen und beenden

Die Datenbank ist %1.
Sie liegt neben dem Programm, wenn sie dort vorhanden ist oder wenn das Programm aus einem
beschreibbaren Ordner läuft; ein installiertes Programm hält sie in $XDG_DATA_HOME/pelmora
(~/.local/share/pelmora) und bietet beim ersten Start an, sie anzulegen.
</translation>
    </message>
</context>
<context>
    <name>Convert</name>
    <message>
        <source>column &quot;%1&quot; is the field &quot;%2&quot;: %3</source>
        <translation>Spalte „%1“ ist das Feld „%2“: %3</translation>
    </message>
    <message>
        <source>The table FieldControl has no column %1.</source>
        <translation>Die Tabelle FieldControl hat keine Spalte %1.</translation>
    </message>
    <message>
        <source>A field definition cannot be read: %1</source>
        <translation>Eine Felddefinition kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>No new database can be made in %1: %2.</source>
        <translation>In %1 kann keine neue Datenbank angelegt werden: %2.</translation>
    </message>
    <message>
        <source>The Access file %1 cannot be renamed to %2: %3.</source>
        <translation>Die Access-Datei %1 kann nicht in %2 umbenannt werden: %3.</translation>
    </message>
    <message>
        <source>The file %1 already exists; it is left as it is.</source>
        <translation>Die Datei %1 ist bereits vorhanden; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>The new database cannot be put at %1: %2.</source>
        <translation>Die neue Datenbank kann nicht unter %1 abgelegt werden: %2.</translation>
    </message>
    <message>
        <source>%1 does not hold Pelmora&apos;s tables FieldControl and CustomTable; name the table that holds the records (its tables: %2).</source>
        <translation>%1 enthält nicht Pelmoras Tabellen FieldControl und CustomTable; geben Sie die Tabelle mit den Datensätzen an (ihre Tabellen: %2).</translation>
    </message>
</context>
<context>
    <name>CsvReader</name>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2.</source>
        <translation>„%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read on: %2.</source>
        <translation>„%1“ kann nicht weitergelesen werden: %2.</translation>
    </message>
    <message>
        <source>The record that starts on line %1 runs past %2 MB: a quote in it is probably never closed.</source>
        <translation>Der Datensatz ab Zeile %1 ist länger als %2 MB: Ein Anführungszeichen darin wird wahrscheinlich nie geschlossen.</translation>
    </message>
    <message>
        <source>it holds bytes that are not valid %1</source>
        <translation>sie enthält Bytes, die kein gültiges %1 sind</translation>
    </message>
    <message>
        <source>it holds %1 values where the header names %2 columns</source>
        <translation>sie enthält %1 Werte, die Kopfzeile aber nennt %2 Spalten</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no encoding a CSV file can be read in; try UTF-8, Windows-1252, ISO-8859-1 or UTF-16LE.</source>
        <translation>„%1“ ist keine Kodierung, in der eine CSV-Datei gelesen werden kann; versuchen Sie UTF-8, Windows-1252, ISO-8859-1 oder UTF-16LE.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot separate the values of a CSV file: choose one character such as a comma, a semicolon, a Tab or |.</source>
        <translation>„%1“ kann die Werte einer CSV-Datei nicht trennen: Wählen Sie ein einzelnes Zeichen wie ein Komma, ein Semikolon, einen Tabulator oder |.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no table &quot;%2&quot;.</source>
        <translation>„%1“ enthält keine Tabelle „%2“.</translation>
    </message>
</context>
<context>
    <name>Designer</name>
    <message>
        <source>%1
Nothing was changed.</source>
        <translation>%1
Es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message numerus="yes">
        <source>%Ln value(s) are not UTF-8 text (another program stored them); they were written with U+FFFD for the bytes that are not.</source>
        <translation>
            <numerusform>%Ln Wert ist kein UTF-8-Text (ein anderes Programm hat ihn gespeichert); er wurde mit U+FFFD anstelle der ungültigen Bytes geschrieben.</numerusform>
            <numerusform>%Ln Werte sind kein UTF-8-Text (ein anderes Programm hat sie gespeichert); sie wurden mit U+FFFD anstelle der ungültigen Bytes geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>There are %L1 records; a worksheet holds at most %L2. Nothing was exported; export to a CSV file instead, which holds every record.</source>
        <translation>Es gibt %L1 Datensätze; ein Tabellenblatt fasst höchstens %L2. Es wurde nichts exportiert; exportieren Sie stattdessen in eine CSV-Datei, die jeden Datensatz aufnimmt.</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; has no column in the records, so the file has no column for it.</source>
        <translation>Das Feld „%1“ hat keine Spalte in den Datensätzen, daher hat die Datei keine Spalte dafür.</translation>
    </message>
    <message>
        <source>the workbook cannot be made</source>
        <translation>die Arbeitsmappe kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>A worksheet holds at most %L1 records.</source>
        <translation>Ein Tabellenblatt fasst höchstens %L1 Datensätze.</translation>
    </message>
    <message>
        <source>The record %1 holds in the field &quot;%2&quot; a text of %L3 characters; a workbook cell holds at most %L4.</source>
        <translation>Der Datensatz %1 enthält im Feld „%2“ einen Text mit %L3 Zeichen; eine Zelle einer Arbeitsmappe fasst höchstens %L4.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln value(s) are empty texts; a workbook cannot tell them from empty cells, so they read back as fields with nothing in them. A CSV file keeps the difference.</source>
        <translation>
            <numerusform>%Ln Wert ist ein leerer Text; eine Arbeitsmappe kann ihn nicht von einer leeren Zelle unterscheiden, daher wird er als Feld ohne Inhalt zurückgelesen. Eine CSV-Datei bewahrt den Unterschied.</numerusform>
            <numerusform>%Ln Werte sind leere Texte; eine Arbeitsmappe kann sie nicht von leeren Zellen unterscheiden, daher werden sie als Felder ohne Inhalt zurückgelesen. Eine CSV-Datei bewahrt den Unterschied.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 Nothing was exported; export to a CSV file instead, which holds every record exactly.</source>
        <translation>%1 Es wurde nichts exportiert; exportieren Sie stattdessen in eine CSV-Datei, die jeden Datensatz genau aufnimmt.</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
</context>
<context>
    <name>FieldType</name>
    <message>
        <source>Checkbox</source>
        <translation>Kontrollkästchen</translation>
    </message>
    <message>
        <source>Dropdown</source>
        <translation>Auswahlliste</translation>
    </message>
    <message>
        <source>Textfield</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>Multiline Textfield</source>
        <translation>Mehrzeiliges Textfeld</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>FileEngine</name>
    <message>
        <source>The database file &apos;%1&apos; is damaged (%2).</source>
        <translation>Die Datenbankdatei „%1“ ist beschädigt (%2).</translation>
    </message>
    <message>
        <source>Another program is using the database file &apos;%1&apos; (%2).</source>
        <translation>Ein anderes Programm verwendet die Datenbankdatei „%1“ (%2).</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The largest record number has been reached; no more records can be added.</source>
        <translation>Die größte Datensatznummer ist erreicht; es können keine weiteren Datensätze hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Could not find file &apos;%1&apos;.</source>
        <translation>Die Datei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a folder, not a database file.</source>
        <translation>„%1“ ist ein Ordner, keine Datenbankdatei.</translation>
    </message>
    <message>
        <source>Could not read &apos;%1&apos;: permission denied.</source>
        <translation>„%1“ kann nicht gelesen werden: Zugriff verweigert.</translation>
    </message>
    <message>
        <source>Unrecognized database format &apos;%1&apos; (%2).</source>
        <translation>„%1“ hat kein bekanntes Datenbankformat (%2).</translation>
    </message>
    <message>
        <source>Another program is using the database file &apos;%1&apos; (file already in use).</source>
        <translation>Ein anderes Programm verwendet die Datenbankdatei „%1“ (die Datei ist bereits in Gebrauch).</translation>
    </message>
    <message>
        <source>Could not open &apos;%1&apos;: %2.</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The table&apos;s definition could not be read.</source>
        <translation>Die Definition der Tabelle konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The table %1 could not be rebuilt to keep every value as typed: its definition could not be read.</source>
        <translation>Die Tabelle %1 konnte nicht so neu aufgebaut werden, dass jeder Wert wie eingegeben erhalten bleibt: Ihre Definition konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The copy &apos;%1&apos; could not be written (%2).</source>
        <translation>Die Kopie „%1“ konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>A copy of the database cannot be made while a transaction is open.</source>
        <translation>Solange eine Transaktion offen ist, kann keine Kopie der Datenbank angelegt werden.</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; already exists.</source>
        <translation>Die Datei „%1“ ist bereits vorhanden.</translation>
    </message>
    <message>
        <source>The database file &apos;%1&apos; could not be renamed to &apos;%2&apos;.</source>
        <translation>Die Datenbankdatei „%1“ konnte nicht in „%2“ umbenannt werden.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Setup Fields</source>
        <translation>Felder einrichten</translation>
    </message>
    <message>
        <source>Refresh Fields</source>
        <translation>Felder neu laden</translation>
    </message>
    <message>
        <source>Search </source>
        <translation>Suchen </translation>
    </message>
    <message>
        <source>First</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Loading Fields...</source>
        <translation>Lade Felder...</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>Record %1 of %2</source>
        <translation>Datensatz %1 von %2</translation>
    </message>
    <message>
        <source>Create New Record</source>
        <translation>Neuer Datensatz</translation>
    </message>
    <message>
        <source>Edit Current Record</source>
        <translation>Datensatz bearbeiten</translation>
    </message>
    <message>
        <source>Delete Current Record</source>
        <translation>Datensatz löschen</translation>
    </message>
    <message>
        <source>Save Record</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Generate Reports</source>
        <translation>Bericht erstellen</translation>
    </message>
    <message>
        <source>Save Record (Ctrl+S) saves the record you are editing; Escape stops editing without saving.</source>
        <translation>„Speichern“ (Strg+S) speichert den Datensatz, den Sie bearbeiten; Esc beendet die Bearbeitung, ohne zu speichern.</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Save the record you are editing?</source>
        <translation>Möchten Sie den bearbeiteten Datensatz speichern?</translation>
    </message>
    <message>
        <source>What you typed is kept: press Save Record to try again, or Escape to stop editing.</source>
        <translation>Ihre Eingaben bleiben erhalten: Klicken Sie auf „Speichern“, um es erneut zu versuchen, oder drücken Sie Esc, um die Bearbeitung zu beenden.</translation>
    </message>
    <message>
        <source>The records are not open, so there is nothing to edit. Press &quot;Refresh Fields&quot; to open them again.</source>
        <translation>Die Datensätze sind nicht geöffnet, daher gibt es nichts zu bearbeiten. Klicken Sie auf „Felder neu laden“, um sie wieder zu öffnen.</translation>
    </message>
    <message>
        <source>The record was saved, but the last record could not be shown:
%1</source>
        <translation>Der Datensatz wurde gespeichert, aber der letzte Datensatz konnte nicht angezeigt werden:
%1</translation>
    </message>
    <message numerus="yes">
        <source>The field %1 is no longer in the database: another user or program deleted it, so this record cannot be saved as the page shows it.

What you typed is kept: press Escape to stop editing, then Refresh Fields to rebuild the page.</source>
        <translation>
            <numerusform>Das Feld %1 ist nicht mehr in der Datenbank: Ein anderer Benutzer oder ein anderes Programm hat es gelöscht, daher kann dieser Datensatz nicht so gespeichert werden, wie die Seite ihn zeigt.

Ihre Eingaben bleiben erhalten: Drücken Sie Esc, um die Bearbeitung zu beenden, und dann „Felder neu laden“, um die Seite neu aufzubauen.</numerusform>
            <numerusform>Die Felder %1 sind nicht mehr in der Datenbank: Ein anderer Benutzer oder ein anderes Programm hat sie gelöscht, daher kann dieser Datensatz nicht so gespeichert werden, wie die Seite ihn zeigt.

Ihre Eingaben bleiben erhalten: Drücken Sie Esc, um die Bearbeitung zu beenden, und dann „Felder neu laden“, um die Seite neu aufzubauen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop editing and drop what you typed?</source>
        <translation>Bearbeitung beenden und Ihre Eingaben verwerfen?</translation>
    </message>
    <message>
        <source>Do you really want to delete this Record ?
For: %1</source>
        <translation>Möchten Sie diesen Datensatz wirklich löschen?
Betrifft: %1</translation>
    </message>
    <message>
        <source>Another user deleted this record already.</source>
        <translation>Ein anderer Benutzer hat diesen Datensatz bereits gelöscht.</translation>
    </message>
    <message>
        <source>The database %1 has no table CustomTable, so no records can be shown.
Press &quot;Refresh Fields&quot; to try again.</source>
        <translation>Die Datenbank %1 hat keine Tabelle CustomTable, daher können keine Datensätze angezeigt werden.
Klicken Sie auf „Felder neu laden“, um es erneut zu versuchen.</translation>
    </message>
    <message numerus="yes">
        <source>The records table of %1 has no column for %2, so its values cannot be shown or saved.
Delete that field in &quot;Setup Fields&quot; to repair the field list; the other fields work as usual.</source>
        <translation>
            <numerusform>Die Datensatztabelle von %1 hat keine Spalte für %2, daher können seine Werte weder angezeigt noch gespeichert werden.
Löschen Sie dieses Feld unter „Felder einrichten“, um die Feldliste zu reparieren; die übrigen Felder funktionieren wie gewohnt.</numerusform>
            <numerusform>Die Datensatztabelle von %1 hat keine Spalten für %2, daher können ihre Werte weder angezeigt noch gespeichert werden.
Löschen Sie diese Felder unter „Felder einrichten“, um die Feldliste zu reparieren; die übrigen Felder funktionieren wie gewohnt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The database %1 has no table FieldControl, so no fields can be shown.</source>
        <translation>Die Datenbank %1 hat keine Tabelle FieldControl, daher können keine Felder angezeigt werden.</translation>
    </message>
    <message>
        <source>The fields could not be built:
%1</source>
        <translation>Die Felder konnten nicht aufgebaut werden:
%1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>Save the record you are editing, or press Escape to stop editing, before importing.</source>
        <translation>Speichern Sie den Datensatz, den Sie bearbeiten, oder drücken Sie Esc, um die Bearbeitung zu beenden, bevor Sie importieren.</translation>
    </message>
    <message>
        <source>Export &amp;All Records...</source>
        <translation>&amp;Alle Datensätze exportieren...</translation>
    </message>
    <message>
        <source>&amp;Restore from Backup...</source>
        <translation>Aus &amp;Sicherung wiederherstellen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Records</source>
        <translation>Daten&amp;sätze</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Setup Fields...</source>
        <translation>Felder einrichten...</translation>
    </message>
    <message>
        <source>&amp;Deleted Records...</source>
        <translation>&amp;Gelöschte Datensätze...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Pelmora</source>
        <translation>&amp;Über Pelmora</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>About Pelmora</source>
        <translation>Über Pelmora</translation>
    </message>
    <message>
        <source>Pelmora %1</source>
        <translation>Pelmora %1</translation>
    </message>
    <message>
        <source>Design a small database of your own and keep records in it.

Database in use: %1

Pelmora is free software under the MIT licence.</source>
        <translation>Entwerfen Sie Ihre eigene kleine Datenbank und verwalten Sie Ihre Datensätze darin.

Verwendete Datenbank: %1

Pelmora ist freie Software unter der MIT-Lizenz.</translation>
    </message>
    <message>
        <source>The table holds %1 records, but a worksheet holds no more than %2 below its header row.
No report was made.</source>
        <translation>Die Tabelle enthält %1 Datensätze, ein Tabellenblatt fasst unter seiner Kopfzeile aber nicht mehr als %2.
Es wurde kein Bericht erstellt.</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) held more text than a cell can hold (%1 characters) and were cut to fit in the report.</source>
        <translation>
            <numerusform>%n Wert enthielt mehr Text, als eine Zelle fassen kann (%1 Zeichen), und wurde für den Bericht gekürzt.</numerusform>
            <numerusform>%n Werte enthielten mehr Text, als eine Zelle fassen kann (%1 Zeichen), und wurden für den Bericht gekürzt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %Ln record(s) to the report...</source>
        <translation>
            <numerusform>Schreibe %Ln Datensatz in den Bericht...</numerusform>
            <numerusform>Schreibe %Ln Datensätze in den Bericht...</numerusform>
        </translation>
    </message>
    <message>
        <source>Finishing the report file...</source>
        <translation>Stelle die Berichtsdatei fertig...</translation>
    </message>
    <message>
        <source>There are no fields to report.
Add fields with &quot;Setup Fields&quot; first.</source>
        <translation>Es gibt keine Felder für einen Bericht.
Legen Sie zuerst unter „Felder einrichten“ Felder an.</translation>
    </message>
    <message>
        <source>
The report was written to %1.</source>
        <translation>
Der Bericht wurde unter %1 gespeichert.</translation>
    </message>
    <message>
        <source>Another user changed the fields of this database, so the form is built again.</source>
        <translation>Ein anderer Benutzer hat die Felder dieser Datenbank geändert, daher wird das Formular neu aufgebaut.</translation>
    </message>
    <message>
        <source>Another user changed this record after it was shown.

Save your values over theirs, or show their values instead?</source>
        <translation>Ein anderer Benutzer hat diesen Datensatz geändert, nachdem er angezeigt wurde.

Ihre Werte über seine speichern oder stattdessen seine Werte anzeigen?</translation>
    </message>
    <message>
        <source>Another user deleted this record after it was shown.

Save what you typed as a new record?</source>
        <translation>Ein anderer Benutzer hat diesen Datensatz gelöscht, nachdem er angezeigt wurde.

Ihre Eingaben als neuen Datensatz speichern?</translation>
    </message>
    <message>
        <source>Another user deleted this record after it was shown, so the next record is shown instead.</source>
        <translation>Ein anderer Benutzer hat diesen Datensatz gelöscht, nachdem er angezeigt wurde, daher wird stattdessen der nächste Datensatz angezeigt.</translation>
    </message>
    <message>
        <source>Another user also deleted the record that was on show, so the next record is shown.</source>
        <translation>Ein anderer Benutzer hat außerdem den angezeigten Datensatz gelöscht, daher wird der nächste Datensatz angezeigt.</translation>
    </message>
    <message>
        <source>Another user also deleted the record you were editing: what you typed is kept as a new record. Press Save Record to save it, or Escape to drop it.</source>
        <translation>Ein anderer Benutzer hat außerdem den Datensatz gelöscht, den Sie bearbeitet haben: Ihre Eingaben bleiben als neuer Datensatz erhalten. Klicken Sie auf „Speichern“, um ihn zu speichern, oder drücken Sie Esc, um ihn zu verwerfen.</translation>
    </message>
    <message>
        <source>What you typed is kept.</source>
        <translation>Ihre Eingaben bleiben erhalten.</translation>
    </message>
    <message>
        <source>What you typed in the other fields is kept: press Save Record to save it.</source>
        <translation>Ihre Eingaben in den übrigen Feldern bleiben erhalten: Klicken Sie auf „Speichern“, um sie zu speichern.</translation>
    </message>
    <message>
        <source>The field %1 was deleted.</source>
        <translation>Das Feld %1 wurde gelöscht.</translation>
    </message>
    <message>
        <source>The field %1 is now on page %2.</source>
        <translation>Das Feld %1 ist jetzt auf Seite %2.</translation>
    </message>
    <message>
        <source> What you typed in it:
%1</source>
        <translation> Ihre Eingabe darin:
%1</translation>
    </message>
    <message>
        <source> The form could not be built again, so editing has stopped. What you typed:
%1</source>
        <translation> Das Formular konnte nicht neu aufgebaut werden, daher wurde die Bearbeitung beendet. Ihre Eingaben:
%1</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Save Record</source>
        <comment>menu item</comment>
        <translation>Datensatz speichern</translation>
    </message>
    <message>
        <source>First</source>
        <comment>menu item</comment>
        <translation>Erster Datensatz</translation>
    </message>
    <message>
        <source>Previous</source>
        <comment>menu item</comment>
        <translation>Vorheriger Datensatz</translation>
    </message>
    <message>
        <source>Next</source>
        <comment>menu item</comment>
        <translation>Nächster Datensatz</translation>
    </message>
    <message>
        <source>Last</source>
        <comment>menu item</comment>
        <translation>Letzter Datensatz</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>Field Caption:</source>
        <translation>Beschriftung:</translation>
    </message>
    <message>
        <source>Field Type:</source>
        <translation>Feldtyp:</translation>
    </message>
    <message>
        <source>Field Size:</source>
        <translation>Feldgröße:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>If Field Type is Dropdown</source>
        <translation>Bei Feldtyp Auswahlliste</translation>
    </message>
    <message>
        <source>Field Values:</source>
        <translation>Feldwerte:</translation>
    </message>
    <message>
        <source>Add Values</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Input combobox default values</source>
        <translation>Werte für die Auswahlliste eingeben</translation>
    </message>
    <message>
        <source>Enter value: </source>
        <translation>Wert eingeben: </translation>
    </message>
    <message>
        <source>A field value</source>
        <translation>Ein Feldwert</translation>
    </message>
    <message>
        <source>Invalid Field Value</source>
        <translation>Ungültiger Feldwert</translation>
    </message>
    <message>
        <source>Input Field Caption</source>
        <translation>Beschriftung eingeben</translation>
    </message>
    <message>
        <source>You forgot to input field caption.</source>
        <translation>Sie haben keine Beschriftung eingegeben.</translation>
    </message>
    <message>
        <source>Select Field Type</source>
        <translation>Feldtyp auswählen</translation>
    </message>
    <message>
        <source>You forgot to select field type.</source>
        <translation>Sie haben keinen Feldtyp ausgewählt.</translation>
    </message>
    <message>
        <source>Cannot add id field</source>
        <translation>ID-Feld nicht möglich</translation>
    </message>
    <message>
        <source>Cannot add this field.</source>
        <translation>Dieses Feld kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Field Already Exists</source>
        <translation>Feld bereits vorhanden</translation>
    </message>
    <message>
        <source>Field already exists!</source>
        <translation>Das Feld ist bereits vorhanden!</translation>
    </message>
    <message>
        <source>Invalid Field Caption</source>
        <translation>Ungültige Beschriftung</translation>
    </message>
    <message>
        <source>The field size</source>
        <translation>Die Feldgröße</translation>
    </message>
    <message>
        <source>Invalid Field Size</source>
        <translation>Ungültige Feldgröße</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; is no longer in the database; close the field list and open it again.</source>
        <translation>Das Feld „%1“ ist nicht mehr in der Datenbank; schließen Sie die Feldliste und öffnen Sie sie erneut.</translation>
    </message>
    <message>
        <source>The database holds %1 definitions of the field &quot;%2&quot;, so it cannot tell which one to change.</source>
        <translation>Die Datenbank enthält %1 Definitionen des Feldes „%2“, daher ist unklar, welche geändert werden soll.</translation>
    </message>
</context>
<context>
    <name>Form4</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The search text</source>
        <translation>Der Suchtext</translation>
    </message>
    <message>
        <source>Searching the records for &quot;%1&quot;...</source>
        <translation>Durchsuche die Datensätze nach „%1“...</translation>
    </message>
    <message>
        <source>Record %1 is no longer in the database: another user deleted it after the search listed it.</source>
        <translation>Datensatz %1 ist nicht mehr in der Datenbank: Ein anderer Benutzer hat ihn gelöscht, nachdem die Suche ihn aufgelistet hatte.</translation>
    </message>
</context>
<context>
    <name>Form6</name>
    <message>
        <source>Add Field</source>
        <translation>Feld anlegen</translation>
    </message>
    <message>
        <source>Update Field</source>
        <translation>Feld ändern</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; shared its column with the field &quot;%2&quot;, so the column and its values stay with &quot;%2&quot;. Only the definition of &quot;%1&quot; has been removed.</source>
        <translation>Das Feld „%1“ hatte seine Spalte mit dem Feld „%2“ gemeinsam, daher bleiben die Spalte und ihre Werte bei „%2“. Nur die Definition von „%1“ wurde entfernt.</translation>
    </message>
    <message>
        <source>Setup Fields</source>
        <translation>Felder einrichten</translation>
    </message>
    <message>
        <source>Create New Field</source>
        <translation>Neues Feld</translation>
    </message>
    <message>
        <source>Delete Selected Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Update Selected Field</source>
        <translation>Feld ändern</translation>
    </message>
    <message>
        <source>Double click to edit</source>
        <translation>Doppelklick zum Bearbeiten</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>Field Caption</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Field Type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>Field Size</source>
        <translation>Feldgröße</translation>
    </message>
    <message>
        <source>Field Values</source>
        <translation>Feldwerte</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select a field in the list first.</source>
        <translation>Wählen Sie zuerst ein Feld in der Liste aus.</translation>
    </message>
    <message>
        <source>Deleting the field in row %1...</source>
        <translation>Lösche das Feld in Zeile %1...</translation>
    </message>
    <message>
        <source>Deleting the field &quot;%1&quot;...</source>
        <translation>Lösche das Feld „%1“...</translation>
    </message>
    <message>
        <source>Delete the field in row %1?</source>
        <translation>Das Feld in Zeile %1 löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete the field in row %1 and its values in %Ln record(s)?</source>
        <translation>
            <numerusform>Das Feld in Zeile %1 und seine Werte in %Ln Datensatz löschen?</numerusform>
            <numerusform>Das Feld in Zeile %1 und seine Werte in %Ln Datensätzen löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the field &quot;%1&quot;?</source>
        <translation>Das Feld „%1“ löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete the field &quot;%1&quot; and its values in %Ln record(s)?</source>
        <translation>
            <numerusform>Das Feld „%1“ und seine Werte in %Ln Datensatz löschen?</numerusform>
            <numerusform>Das Feld „%1“ und seine Werte in %Ln Datensätzen löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Deleting the field in row %1 was cancelled. Nothing was deleted.</source>
        <translation>Das Löschen des Feldes in Zeile %1 wurde abgebrochen. Es wurde nichts gelöscht.</translation>
    </message>
    <message>
        <source>Deleting the field &quot;%1&quot; was cancelled. Nothing was deleted.</source>
        <translation>Das Löschen des Feldes „%1“ wurde abgebrochen. Es wurde nichts gelöscht.</translation>
    </message>
    <message>
        <source>The field in row %1 has no caption, so it had no column in the records. Its definition has been removed.</source>
        <translation>Das Feld in Zeile %1 hat keine Beschriftung und hatte daher keine Spalte in den Datensätzen. Seine Definition wurde entfernt.</translation>
    </message>
    <message>
        <source>The column of the field &quot;%1&quot; was already gone from the records. Its definition has been removed.</source>
        <translation>Die Spalte des Feldes „%1“ fehlte bereits in den Datensätzen. Seine Definition wurde entfernt.</translation>
    </message>
    <message>
        <source>Delete the field in row %1 and its values?

Counting the records that hold a value...</source>
        <translation>Das Feld in Zeile %1 und seine Werte löschen?

Die Datensätze mit einem Wert werden gezählt...</translation>
    </message>
    <message>
        <source>Delete the field &quot;%1&quot; and its values?

Counting the records that hold a value...</source>
        <translation>Das Feld „%1“ und seine Werte löschen?

Die Datensätze mit einem Wert werden gezählt...</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>A field caption has at most %1 characters.</source>
        <translation>Eine Beschriftung hat höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>A number cannot be a field caption; &quot;%1&quot; can.</source>
        <translation>Eine Zahl kann keine Beschriftung sein; „%1“ schon.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; needs a caption.</source>
        <translation>Die Spalte „%1“ braucht eine Beschriftung.</translation>
    </message>
    <message>
        <source>ID is the records&apos; own number; it cannot be a field caption.</source>
        <translation>ID ist die eigene Nummer der Datensätze; sie kann keine Beschriftung sein.</translation>
    </message>
    <message>
        <source>Another field already has the caption &quot;%1&quot;.</source>
        <translation>Ein anderes Feld hat bereits die Beschriftung „%1“.</translation>
    </message>
    <message>
        <source>Only one column can give the records their numbers.</source>
        <translation>Nur eine Spalte kann den Datensätzen ihre Nummern geben.</translation>
    </message>
    <message>
        <source>The database has no field &quot;%1&quot;.</source>
        <translation>Die Datenbank hat kein Feld „%1“.</translation>
    </message>
    <message>
        <source>Two columns go into the field &quot;%1&quot;; skip one of them.</source>
        <translation>Zwei Spalten gehen in das Feld „%1“; überspringen Sie eine davon.</translation>
    </message>
    <message>
        <source>A new field is a text field, a multi-line text field or a check box.</source>
        <translation>Ein neues Feld ist ein Textfeld, ein mehrzeiliges Textfeld oder ein Kontrollkästchen.</translation>
    </message>
</context>
<context>
    <name>ImportRun</name>
    <message>
        <source>it has %1 values where there are %2 columns</source>
        <translation>sie hat %1 Werte bei %2 Spalten</translation>
    </message>
    <message>
        <source>; the row is not imported</source>
        <translation>; die Zeile wird nicht importiert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a record number; the record gets a new number</source>
        <translation>„%1“ kann keine Datensatznummer sein; der Datensatz erhält eine neue Nummer</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>Row %1 could not be added: %2</source>
        <translation>Zeile %1 konnte nicht hinzugefügt werden: %2</translation>
    </message>
    <message>
        <source>A record number in the column &quot;%1&quot; is one a record has already, or is given twice (%2).</source>
        <translation>Eine Datensatznummer in der Spalte „%1“ hat bereits ein Datensatz, oder sie kommt zweimal vor (%2).</translation>
    </message>
    <message>
        <source>The import plan does not fit the table: it has %1 columns where the table has %2.</source>
        <translation>Der Importplan passt nicht zur Tabelle: Er hat %1 Spalten, die Tabelle hat %2.</translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; (every row): %2</source>
        <translation>Spalte „%1“ (jede Zeile): %2</translation>
    </message>
    <message>
        <source>row %1, column &quot;%2&quot;: %3</source>
        <translation>Zeile %1, Spalte „%2“: %3</translation>
    </message>
</context>
<context>
    <name>ImportSource</name>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>„%1“ ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder.</source>
        <translation>„%1“ ist ein Ordner.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2.</source>
        <translation>„%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password: save it without one in Excel and import that.</source>
        <translation>„%1“ ist durch ein Kennwort geschützt: Speichern Sie die Datei in Excel ohne Kennwort und importieren Sie diese.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a workbook of Excel 97-2003 (.xls), which Pelmora cannot read: save it as an Excel workbook (.xlsx) and import that.</source>
        <translation>„%1“ ist eine Arbeitsmappe von Excel 97-2003 (.xls), die Pelmora nicht lesen kann: Speichern Sie sie als Excel-Arbeitsmappe (.xlsx) und importieren Sie diese.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a zip archive but no workbook Pelmora can read.</source>
        <translation>„%1“ ist ein ZIP-Archiv, aber keine Arbeitsmappe, die Pelmora lesen kann.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no workbook: its content is no zip archive.</source>
        <translation>„%1“ ist keine Arbeitsmappe: Ihr Inhalt ist kein ZIP-Archiv.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no Access database.</source>
        <translation>„%1“ ist keine Access-Datenbank.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is of no kind Pelmora imports from: choose an Access database (.mdb, .accdb), a workbook (.xlsx, .ods) or a CSV file (.csv, .tsv, .txt).</source>
        <translation>„%1“ ist keine Art von Datei, aus der Pelmora importiert: Wählen Sie eine Access-Datenbank (.mdb, .accdb), eine Arbeitsmappe (.xlsx, .ods) oder eine CSV-Datei (.csv, .tsv, .txt).</translation>
    </message>
</context>
<context>
    <name>PelmoraImport</name>
    <message>
        <source>usage: pelmora-import DATABASE SOURCE [--table NAME | --sheet NAME] [--delimiter C]
                      [--encoding NAME] [--dry-run]
Imports SOURCE (an Access database .mdb/.accdb, a workbook .xlsx/.ods, or a CSV file
.csv/.tsv/.txt) into the Pelmora database DATABASE (a file, or postgresql://USER@HOST/DB):
each column goes into the field of its caption (any case), every other column into a new
field, and every row becomes a new record, all in one transaction.
When DATABASE is a file that does not exist yet and SOURCE an Access database, it is made
from it: Pelmora&apos;s tables FieldControl and CustomTable when SOURCE holds them (fields and
record numbers kept), else the tables named by --table.
  --table NAME      the table to import (may be given more than once for a new database)
  --sheet NAME      the sheet of a workbook to import
  --delimiter C     CSV: the separator (one character, or &quot;tab&quot;); sniffed when not given
  --encoding NAME   CSV: the encoding (UTF-8, Windows-1252...); found when not given
  --dry-run         read everything and say what would be done, changing nothing
  -h, --help        show this help and end
  --version         show the version and end
</source>
        <translation>Aufruf: pelmora-import DATENBANK QUELLE [--table NAME | --sheet NAME] [--delimiter Z]
                       [--encoding NAME] [--dry-run]
Importiert QUELLE (eine Access-Datenbank .mdb/.accdb, eine Arbeitsmappe .xlsx/.ods oder eine
CSV-Datei .csv/.tsv/.txt) in die Pelmora-Datenbank DATENBANK (eine Datei oder
postgresql://BENUTZER@HOST/DB): Jede Spalte geht in das Feld mit ihrer Beschriftung (Groß- und
Kleinschreibung egal), jede andere Spalte in ein neues Feld, und jede Zeile wird ein neuer
Datensatz, alles in einer Transaktion.
Ist DATENBANK eine Datei, die noch nicht existiert, und QUELLE eine Access-Datenbank, wird sie
daraus angelegt: aus Pelmoras Tabellen FieldControl und CustomTable, wenn QUELLE sie enthält
(Felder und Datensatznummern bleiben erhalten), sonst aus den mit --table genannten Tabellen.
  --table NAME      die zu importierende Tabelle (für eine neue Datenbank auch mehrmals)
  --sheet NAME      das zu importierende Tabellenblatt einer Arbeitsmappe
  --delimiter Z     CSV: das Trennzeichen (ein Zeichen oder &quot;tab&quot;); sonst wird es erkannt
  --encoding NAME   CSV: die Kodierung (UTF-8, Windows-1252...); sonst wird sie erkannt
  --dry-run         alles lesen und sagen, was getan würde, ohne etwas zu ändern
  -h, --help        diese Hilfe anzeigen und beenden
  --version         die Version anzeigen und beenden
</translation>
    </message>
    <message>
        <source>%1 Nothing was changed.</source>
        <translation>%1 Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>%1 needs a name</source>
        <translation>%1 braucht einen Namen</translation>
    </message>
    <message>
        <source>--delimiter needs a character</source>
        <translation>--delimiter braucht ein Zeichen</translation>
    </message>
    <message>
        <source>--delimiter takes one character, not &quot;%1&quot;</source>
        <translation>--delimiter nimmt ein einzelnes Zeichen, nicht „%1“</translation>
    </message>
    <message>
        <source>--encoding needs a name</source>
        <translation>--encoding braucht einen Namen</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>DATABASE and SOURCE are needed</source>
        <translation>DATENBANK und QUELLE werden gebraucht</translation>
    </message>
    <message>
        <source>values that would not be imported exactly: %1</source>
        <translation>Werte, die nicht genau importiert würden: %1</translation>
    </message>
    <message>
        <source>values not imported exactly: %1</source>
        <translation>nicht genau importierte Werte: %1</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... und %n weiterer</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>renamed: %1</source>
        <translation>umbenannt: %1</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; is the field &quot;%2&quot;: %3</source>
        <translation>Spalte „%1“ ist das Feld „%2“: %3</translation>
    </message>
    <message>
        <source>column &quot;%1&quot;: skipped</source>
        <translation>Spalte „%1“: übersprungen</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; -&gt; field &quot;%2&quot;</source>
        <translation>Spalte „%1“ -&gt; Feld „%2“</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; -&gt; the records&apos; numbers</source>
        <translation>Spalte „%1“ -&gt; die Nummern der Datensätze</translation>
    </message>
    <message>
        <source>column &quot;%1&quot; -&gt; new field &quot;%2&quot; (%3)</source>
        <translation>Spalte „%1“ -&gt; neues Feld „%2“ (%3)</translation>
    </message>
    <message>
        <source>Name one table or sheet to import into an existing database.</source>
        <translation>Geben Sie eine einzige Tabelle oder ein einziges Tabellenblatt für den Import in eine vorhandene Datenbank an.</translation>
    </message>
    <message>
        <source>There is no table or sheet &quot;%1&quot; (there are: %2).</source>
        <translation>Es gibt keine Tabelle und kein Tabellenblatt „%1“ (vorhanden sind: %2).</translation>
    </message>
    <message>
        <source>The file holds no table.</source>
        <translation>Die Datei enthält keine Tabelle.</translation>
    </message>
    <message>
        <source>Name the table to import with --table (there are: %1).</source>
        <translation>Geben Sie die zu importierende Tabelle mit --table an (vorhanden sind: %1).</translation>
    </message>
    <message numerus="yes">
        <source>would import %n row(s) of &quot;%1&quot;</source>
        <translation>
            <numerusform>würde %n Zeile aus „%1“ importieren</numerusform>
            <numerusform>würde %n Zeilen aus „%1“ importieren</numerusform>
        </translation>
    </message>
    <message>
        <source>made field &quot;%1&quot;</source>
        <translation>Feld „%1“ angelegt</translation>
    </message>
    <message numerus="yes">
        <source>added %n record(s) to %1</source>
        <translation>
            <numerusform>%n Datensatz zu %1 hinzugefügt</numerusform>
            <numerusform>%n Datensätze zu %1 hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>would make %1 from Pelmora&apos;s tables FieldControl and CustomTable</source>
        <translation>würde %1 aus Pelmoras Tabellen FieldControl und CustomTable anlegen</translation>
    </message>
    <message numerus="yes">
        <source>made %1 with %n record(s)</source>
        <translation>
            <numerusform>%1 mit %n Datensatz angelegt</numerusform>
            <numerusform>%1 mit %n Datensätzen angelegt</numerusform>
        </translation>
    </message>
    <message>
        <source>would make %1</source>
        <translation>würde %1 anlegen</translation>
    </message>
</context>
<context>
    <name>PelmoraNewdb</name>
    <message>
        <source>usage: pelmora-newdb PATH [--sample]
       pelmora-newdb postgresql://USER@HOST:PORT/DATABASE [--sample]
Creates a new Pelmora database at PATH (refuses an existing file), or Pelmora&apos;s tables in
an existing database on a PostgreSQL server (refuses one that holds any table; the
password comes from ~/.pgpass or PGPASSWORD, never from the address).
  --sample    add a few example fields and records
  -h, --help  show this help and end
  --version   show the version and end
</source>
        <translation>Aufruf: pelmora-newdb PFAD [--sample]
        pelmora-newdb postgresql://BENUTZER@HOST:PORT/DATENBANK [--sample]
Legt unter PFAD eine neue Pelmora-Datenbank an (eine vorhandene Datei wird abgelehnt) oder
Pelmoras Tabellen in einer vorhandenen Datenbank auf einem PostgreSQL-Server (eine, die schon
eine Tabelle enthält, wird abgelehnt; das Kennwort kommt aus ~/.pgpass oder PGPASSWORD, nie aus der
Adresse).
  --sample    einige Beispielfelder und -datensätze hinzufügen
  -h, --help  diese Hilfe anzeigen und beenden
  --version   die Version anzeigen und beenden
</translation>
    </message>
    <message>
        <source>created %1 with sample fields and records</source>
        <translation>%1 mit Beispielfeldern und -datensätzen angelegt</translation>
    </message>
    <message>
        <source>created %1</source>
        <translation>%1 angelegt</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Reports</source>
        <translation>Berichte</translation>
    </message>
    <message>
        <source>The table CustomTable has no column for the field &quot;%1&quot;, so no report was made.</source>
        <translation>Die Tabelle CustomTable hat keine Spalte für das Feld „%1“, daher wurde kein Bericht erstellt.</translation>
    </message>
</context>
<context>
    <name>Restore</name>
    <message>
        <source>records that could not be counted</source>
        <translation>Datensätzen, die nicht gezählt werden konnten</translation>
    </message>
    <message numerus="yes">
        <source>%Ln record(s)</source>
        <translation>
            <numerusform>%Ln Datensatz</numerusform>
            <numerusform>%Ln Datensätzen</numerusform>
        </translation>
    </message>
    <message>
        <source>Checking the copy made %1...</source>
        <translation>Prüfe die Kopie vom %1...</translation>
    </message>
    <message>
        <source>

The damaged file is kept as %1.</source>
        <translation>

Die beschädigte Datei bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>

The database as it was is kept as %1.</source>
        <translation>

Die bisherige Datenbank bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>Pelmora could not make a copy of your database in %1:
%2

Your work goes on as usual, and Pelmora tries again later.</source>
        <translation>Pelmora konnte keine Kopie Ihrer Datenbank in %1 anlegen:
%2

Sie können wie gewohnt weiterarbeiten; Pelmora versucht es später erneut.</translation>
    </message>
    <message>
        <source>made %1, holding %2</source>
        <translation>vom %1 mit %2</translation>
    </message>
    <message>
        <source>Save the record you are editing, or press Escape to drop it, before a copy takes the place of your records.</source>
        <translation>Speichern Sie den Datensatz, den Sie bearbeiten, oder drücken Sie Esc, um ihn zu verwerfen, bevor eine Kopie Ihre Datensätze ersetzt.</translation>
    </message>
    <message>
        <source>Nothing was restored: %1</source>
        <translation>Es wurde nichts wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>Restoring was cancelled. Nothing was changed.</source>
        <translation>Das Wiederherstellen wurde abgebrochen. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The copy %1 now holds your records.</source>
        <translation>Die Kopie %1 enthält jetzt Ihre Datensätze.</translation>
    </message>
    <message>
        <source>The database file %1 is damaged (%2), so Pelmora does not open it.</source>
        <translation>Die Datenbankdatei %1 ist beschädigt (%2), daher öffnet Pelmora sie nicht.</translation>
    </message>
    <message>
        <source>

There is no copy of it in %1 to restore. Pelmora ends now; the damaged file is left as it is.</source>
        <translation>

In %1 gibt es keine Kopie davon zum Wiederherstellen. Pelmora wird jetzt beendet; die beschädigte Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>

The newest good copy was %1. Restore it? The damaged file is kept beside it under a new name.</source>
        <translation>

Die neueste intakte Kopie ist die %1. Diese wiederherstellen? Die beschädigte Datei bleibt unter einem neuen Namen daneben erhalten.</translation>
    </message>
    <message>
        <source>

No other copy is left to restore. Pelmora ends now; the damaged file is left as it is.</source>
        <translation>

Es gibt keine weitere Kopie zum Wiederherstellen. Pelmora wird jetzt beendet; die beschädigte Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>The check of a copy found the database %1 damaged (%2).</source>
        <translation>Die Prüfung einer Kopie hat die Datenbank %1 beschädigt vorgefunden (%2).</translation>
    </message>
    <message>
        <source>

There is no copy of it to restore. Export your records with Generate Reports while they can still be read.</source>
        <translation>

Es gibt keine Kopie davon zum Wiederherstellen. Exportieren Sie Ihre Datensätze mit „Bericht erstellen“, solange sie sich noch lesen lassen.</translation>
    </message>
    <message>
        <source>

The newest good copy was %1. Save or drop the record you are editing, then choose File &gt; Restore from Backup... to go back to it.</source>
        <translation>

Die neueste intakte Kopie ist die %1. Speichern oder verwerfen Sie den Datensatz, den Sie bearbeiten, und wählen Sie dann „Datei &gt; Aus Sicherung wiederherstellen...“, um zu ihr zurückzukehren.</translation>
    </message>
</context>
<context>
    <name>RestoreWindow</name>
    <message>
        <source>Restore from Backup</source>
        <translation>Aus Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>Made</source>
        <translation>Angelegt</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Restore Selected Copy</source>
        <translation>Kopie wiederherstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>There is no copy of the database in %1 yet. Pelmora makes one each day the records change, and before big changes.</source>
        <translation>In %1 gibt es noch keine Kopie der Datenbank. Pelmora legt an jedem Tag, an dem sich die Datensätze ändern, und vor großen Änderungen eine an.</translation>
    </message>
    <message>
        <source>The checked copies in %1, newest first. The copy you restore takes the place of your database, which is kept beside it as a file of its own.</source>
        <translation>Die geprüften Kopien in %1, die neueste zuerst. Die Kopie, die Sie wiederherstellen, ersetzt Ihre Datenbank; diese bleibt als eigene Datei daneben erhalten.</translation>
    </message>
    <message>
        <source>Restore the copy %1?

It takes the place of every record and field you have now; they are kept beside it as a file of their own.</source>
        <translation>Die Kopie %1 wiederherstellen?

Sie ersetzt alle Datensätze und Felder, die Sie jetzt haben; diese bleiben als eigene Datei daneben erhalten.</translation>
    </message>
    <message>
        <source>Your records are on the database server %1: they are the server&apos;s to back up and restore, not Pelmora&apos;s. Its administrator copies them with pg_dump and brings a copy back with pg_restore (see &quot;Backups and restore&quot; in Pelmora&apos;s README).</source>
        <translation>Ihre Datensätze liegen auf dem Datenbankserver %1: Sie zu sichern und wiederherzustellen ist Sache des Servers, nicht von Pelmora. Seine Administration kopiert sie mit pg_dump und spielt eine Kopie mit pg_restore zurück (siehe „Backups and restore“ in Pelmoras README).</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>in Verwendung</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>A table holds at most %1 columns: ID and %2 fields. The field &quot;%3&quot; cannot be added; delete a field first.</source>
        <translation>Eine Tabelle fasst höchstens %1 Spalten: ID und %2 Felder. Das Feld „%3“ kann nicht angelegt werden; löschen Sie zuerst ein Feld.</translation>
    </message>
    <message>
        <source>The definition of the field &quot;%1&quot; could not be told apart from the others.</source>
        <translation>Die Definition des Feldes „%1“ ließ sich nicht von den anderen unterscheiden.</translation>
    </message>
    <message>
        <source>The file &apos;%1&apos; already exists; it is left as it is.</source>
        <translation>Die Datei „%1“ ist bereits vorhanden; sie bleibt unverändert.</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; is no longer in the database; close the field list and open it again.</source>
        <translation>Das Feld „%1“ ist nicht mehr in der Datenbank; schließen Sie die Feldliste und öffnen Sie sie erneut.</translation>
    </message>
</context>
<context>
    <name>ServerEngine</name>
    <message>
        <source>A text on the database server cannot contain the NUL character (code 0).</source>
        <translation>Ein Text auf dem Datenbankserver kann das NUL-Zeichen (Code 0) nicht enthalten.</translation>
    </message>
    <message>
        <source>It</source>
        <translation>Es</translation>
    </message>
    <message>
        <source>The field %1</source>
        <translation>Das Feld %1</translation>
    </message>
    <message>
        <source>The table %1</source>
        <translation>Die Tabelle %1</translation>
    </message>
    <message>
        <source>Another user is changing the same records on the database server %1 (%2).</source>
        <translation>Ein anderer Benutzer ändert gerade dieselben Datensätze auf dem Datenbankserver %1 (%2).</translation>
    </message>
    <message>
        <source>The database server %1 stopped the statement, which took longer than it allows (%2).</source>
        <translation>Der Datenbankserver %1 hat die Anweisung abgebrochen, weil sie länger dauerte, als er erlaubt (%2).</translation>
    </message>
    <message>
        <source>The largest record number has been reached; no more records can be added.</source>
        <translation>Die größte Datensatznummer ist erreicht; es können keine weiteren Datensätze hinzugefügt werden.</translation>
    </message>
    <message>
        <source>%1 already exists on the database server %2: another user may have added it at the same time. Nothing was changed.</source>
        <translation>%1 ist auf dem Datenbankserver %2 bereits vorhanden: Vielleicht hat ein anderer Benutzer zur selben Zeit dasselbe hinzugefügt. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The database %1 can only be read (%2): nothing was changed.</source>
        <translation>Die Datenbank %1 kann nur gelesen werden (%2): Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The database server %1 cannot be reached (%2).</source>
        <translation>Der Datenbankserver %1 ist nicht erreichbar (%2).</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The transaction could not be committed: a statement in it failed, so the database server %1 rolled it back.</source>
        <translation>Die Transaktion konnte nicht abgeschlossen werden: Eine Anweisung darin ist fehlgeschlagen, daher hat der Datenbankserver %1 sie zurückgenommen.</translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>keine Antwort innerhalb von %1 Sekunden</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>the connection was closed after a cancel</source>
        <translation>die Verbindung wurde nach einem Abbruch geschlossen</translation>
    </message>
    <message>
        <source>no answer for %1 seconds</source>
        <translation>seit %1 Sekunden keine Antwort</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>The address of the database server cannot be read: it must be a libpq address such as postgresql://user@host:5432/records, and every % in it must be followed by two hexadecimal digits.</source>
        <translation>Die Adresse des Datenbankservers kann nicht gelesen werden: Sie muss eine libpq-Adresse wie postgresql://benutzer@host:5432/records sein, und auf jedes % darin müssen zwei Hexadezimalziffern folgen.</translation>
    </message>
    <message>
        <source>The address of the database server holds a password; give the password in ~/.pgpass or PGPASSWORD instead, so that it is never shown or kept.</source>
        <translation>Die Adresse des Datenbankservers enthält ein Kennwort; geben Sie das Kennwort stattdessen in ~/.pgpass oder PGPASSWORD an, damit es nie angezeigt oder gespeichert wird.</translation>
    </message>
    <message>
        <source>The database server %1 refused the login for user %2 (%3).</source>
        <translation>Der Datenbankserver %1 hat die Anmeldung des Benutzers %2 abgelehnt (%3).</translation>
    </message>
    <message>
        <source>The database %1 does not exist on the database server %2.</source>
        <translation>Die Datenbank %1 ist auf dem Datenbankserver %2 nicht vorhanden.</translation>
    </message>
    <message>
        <source>the database %1 on the server %2:%3, as %4</source>
        <translation>die Datenbank %1 auf dem Server %2:%3, als %4</translation>
    </message>
    <message>
        <source>it is a standby server, which only reads</source>
        <translation>es ist ein Standby-Server, der nur liest</translation>
    </message>
    <message>
        <source>its administrator made the database read-only</source>
        <translation>die Administration hat die Datenbank auf schreibgeschützt gesetzt</translation>
    </message>
    <message>
        <source>The database server %1 refused to set up the connection (%2).</source>
        <translation>Der Datenbankserver %1 hat die Einrichtung der Verbindung abgelehnt (%2).</translation>
    </message>
    <message>
        <source>The database server %1 did not confirm the change (%2): it may have been saved or not. Look at the records again once the server can be reached.</source>
        <translation>Der Datenbankserver %1 hat die Änderung nicht bestätigt (%2): Sie wurde möglicherweise gespeichert, möglicherweise nicht. Sehen Sie sich die Datensätze erneut an, sobald der Server erreichbar ist.</translation>
    </message>
    <message>
        <source>cancelled while it was saved</source>
        <translation>beim Speichern abgebrochen</translation>
    </message>
    <message>
        <source>a server address that cannot be read</source>
        <translation>eine Serveradresse, die nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>The database server cannot store a text holding the NUL character (code 0).</source>
        <translation>Der Datenbankserver kann keinen Text speichern, der das NUL-Zeichen (Code 0) enthält.</translation>
    </message>
    <message>
        <source>The rest of the statement&apos;s rows were lost: another statement of the connection started before they were read.</source>
        <translation>Die übrigen Zeilen der Anweisung sind verloren: Eine andere Anweisung der Verbindung wurde gestartet, bevor sie gelesen waren.</translation>
    </message>
</context>
<context>
    <name>ServerWait</name>
    <message>
        <source>Waiting for the database server %1...</source>
        <translation>Warte auf den Datenbankserver %1...</translation>
    </message>
    <message>
        <source>The database %1 can only be read: %2.

You can browse, search and make reports; changes cannot be saved.</source>
        <translation>Die Datenbank %1 kann nur gelesen werden: %2.

Sie können blättern, suchen und Berichte erstellen; Änderungen können nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file %1 cannot be followed: %2 (line %3).</source>
        <translation>Die Einstellungsdatei %1 kann nicht befolgt werden: %2 (Zeile %3).</translation>
    </message>
    <message>
        <source>the database must be a server address such as postgresql://user@host:5432/records</source>
        <translation>die Datenbank muss eine Serveradresse sein, etwa postgresql://user@host:5432/records</translation>
    </message>
    <message>
        <source>backups must be a number of copies, 0 for none, not &quot;%1&quot;</source>
        <translation>backups muss eine Anzahl Kopien sein, 0 für keine, nicht „%1“</translation>
    </message>
    <message>
        <source>keep_deleted_days must be a number of days, 0 for always, not &quot;%1&quot;</source>
        <translation>keep_deleted_days muss eine Anzahl Tage sein, 0 für immer, nicht „%1“</translation>
    </message>
    <message>
        <source>it knows only the keys database, backups and keep_deleted_days, not &quot;%1&quot;</source>
        <translation>sie kennt nur die Schlüssel database, backups und keep_deleted_days, nicht „%1“</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: Sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is larger than %2 KB, which no settings file needs.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: Sie ist größer als %2 KB, was keine Einstellungsdatei braucht.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>it holds a NUL character</source>
        <translation>sie enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>sie ist kein UTF-8-Text</translation>
    </message>
</context>
<context>
    <name>Sheet</name>
    <message>
        <source>The temporary folder %1 does not exist.</source>
        <translation>Der temporäre Ordner %1 ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>The temporary folder %1 cannot be written.</source>
        <translation>In den temporären Ordner %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not write the report to %1: %2</source>
        <translation>Der Bericht konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>too many reports of that name.</source>
        <translation>zu viele Berichte mit diesem Namen.</translation>
    </message>
    <message>
        <source>The report was saved as %1, but it could not be opened. Open it yourself from there.</source>
        <translation>Der Bericht wurde als %1 gespeichert, konnte aber nicht geöffnet werden. Öffnen Sie ihn bitte selbst von dort.</translation>
    </message>
    <message>
        <source>Could not start a workbook (out of memory).</source>
        <translation>Die Arbeitsmappe konnte nicht begonnen werden (kein Speicher frei).</translation>
    </message>
    <message>
        <source>Could not start sheet &quot;%1&quot;: no temporary file in %2.</source>
        <translation>Das Tabellenblatt „%1“ konnte nicht begonnen werden: keine temporäre Datei in %2.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Pelmora keeps your records in a database in %1, and there is none there yet.

Create an empty database there now?</source>
        <translation>Pelmora speichert Ihre Datensätze in einer Datenbank in %1, und dort gibt es noch keine.

Jetzt dort eine leere Datenbank anlegen?</translation>
    </message>
    <message>
        <source>Pelmora ends now: it needs a database to keep your records.

Start Pelmora again and answer Yes to create an empty one in %1, or put your database file %2 there.</source>
        <translation>Pelmora wird jetzt beendet: Es braucht eine Datenbank für Ihre Datensätze.

Starten Sie Pelmora erneut und antworten Sie mit „Ja“, um in %1 eine leere anzulegen, oder legen Sie Ihre Datenbankdatei %2 dort ab.</translation>
    </message>
    <message>
        <source>Pelmora cannot create its database %1.

%2</source>
        <translation>Pelmora kann seine Datenbank %1 nicht anlegen.

%2</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message numerus="yes">
        <source>Removing what was deleted more than %n day(s) ago...</source>
        <translation>
            <numerusform>Entferne, was vor mehr als %n Tag gelöscht wurde...</numerusform>
            <numerusform>Entferne, was vor mehr als %n Tagen gelöscht wurde...</numerusform>
        </translation>
    </message>
    <message>
        <source>Pelmora cannot start: its database could not be opened.

%1</source>
        <translation>Pelmora kann nicht starten: Seine Datenbank konnte nicht geöffnet werden.

%1</translation>
    </message>
    <message>
        <source>Converting the records so that every value keeps what was typed...</source>
        <translation>Wandle die Datensätze um, damit jeder Wert genau so bleibt, wie er eingegeben wurde...</translation>
    </message>
    <message>
        <source>The fields %1 were not converted: you cancelled.</source>
        <translation>Die Felder %1 wurden nicht umgewandelt: Sie haben abgebrochen.</translation>
    </message>
    <message>
        <source>The fields %1 could not be converted (%2).</source>
        <translation>Die Felder %1 konnten nicht umgewandelt werden (%2).</translation>
    </message>
    <message>
        <source>

Values that look like numbers may still be changed when they are saved (&quot;007&quot; becomes 7). Pelmora converts them at the next start.</source>
        <translation>

Werte, die wie Zahlen aussehen, können beim Speichern noch verändert werden („007“ wird zu 7). Pelmora wandelt sie beim nächsten Start um.</translation>
    </message>
    <message>
        <source>The fields %1 of this database stored values that look like numbers as numbers, so that &quot;007&quot; was saved as 7 and &quot;1.50&quot; as 1.5. Pelmora has converted them: from now on every value is stored exactly as typed, and the values saved before keep what they show.</source>
        <translation>Die Felder %1 dieser Datenbank haben Werte, die wie Zahlen aussehen, als Zahlen gespeichert, sodass „007“ als 7 und „1.50“ als 1.5 gespeichert wurde. Pelmora hat sie umgewandelt: Ab jetzt wird jeder Wert genau so gespeichert, wie er eingegeben wird, und die bisher gespeicherten Werte behalten, was sie zeigen.</translation>
    </message>
    <message>
        <source>

A copy of the database as it was is %1.</source>
        <translation>

Eine Kopie der bisherigen Datenbank liegt unter %1.</translation>
    </message>
    <message>
        <source>%1 is an Access database (a file of Microsoft Access), not one of Pelmora&apos;s own, so Pelmora cannot open it as it is.

Pelmora can convert it: it reads its tables into a new Pelmora database under the same name, and keeps the Access file unchanged beside it as %2.

Convert it now?</source>
        <translation>%1 ist eine Access-Datenbank (eine Datei von Microsoft Access), keine von Pelmora, daher kann Pelmora sie so nicht öffnen.

Pelmora kann sie umwandeln: Es liest ihre Tabellen in eine neue Pelmora-Datenbank mit demselben Namen und bewahrt die Access-Datei unverändert daneben als %2 auf.

Jetzt umwandeln?</translation>
    </message>
    <message>
        <source>%1

Pelmora ends now; %2 was not changed.</source>
        <translation>%1

Pelmora wird jetzt beendet; %2 wurde nicht verändert.</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... und %n weiterer</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) or row(s) cannot be read exactly and would be left out:

%1

Convert the rest?</source>
        <translation>
            <numerusform>%n Wert oder Zeile kann nicht genau gelesen werden und würde ausgelassen:

%1

Den Rest umwandeln?</numerusform>
            <numerusform>%n Werte oder Zeilen können nicht genau gelesen werden und würden ausgelassen:

%1

Den Rest umwandeln?</numerusform>
        </translation>
    </message>
    <message>
        <source>Converting %1...</source>
        <translation>Wandle %1 um...</translation>
    </message>
    <message>
        <source>The Access database was not converted.</source>
        <translation>Die Access-Datenbank wurde nicht umgewandelt.</translation>
    </message>
    <message>
        <source>The conversion was cancelled.</source>
        <translation>Die Umwandlung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The Access database cannot be converted: %1</source>
        <translation>Die Access-Datenbank kann nicht umgewandelt werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 is now a Pelmora database with %n record(s).</source>
        <translation>
            <numerusform>%1 ist jetzt eine Pelmora-Datenbank mit %n Datensatz.</numerusform>
            <numerusform>%1 ist jetzt eine Pelmora-Datenbank mit %n Datensätzen.</numerusform>
        </translation>
    </message>
    <message>
        <source> Its fields: %1.</source>
        <translation> Ihre Felder: %1.</translation>
    </message>
    <message numerus="yes">
        <source>

%n value(s) or row(s) could not be read exactly and were left out.</source>
        <translation>
            <numerusform>

%n Wert oder Zeile konnte nicht genau gelesen werden und wurde ausgelassen.</numerusform>
            <numerusform>

%n Werte oder Zeilen konnten nicht genau gelesen werden und wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>

The Access file is kept unchanged at %1.</source>
        <translation>

Die Access-Datei bleibt unverändert unter %1 erhalten.</translation>
    </message>
    <message>
        <source>Pelmora cannot start.

%1</source>
        <translation>Pelmora kann nicht starten.

%1</translation>
    </message>
</context>
<context>
    <name>StatementModel</name>
    <message>
        <source>The statement is empty.</source>
        <translation>Die Anweisung ist leer.</translation>
    </message>
    <message>
        <source>Characters found after end of SQL statement: only one statement can be run at a time.</source>
        <translation>Nach dem Ende der SQL-Anweisung folgen weitere Zeichen: Es kann nur eine Anweisung auf einmal ausgeführt werden.</translation>
    </message>
    <message>
        <source>The statement ends before it is complete: it is not one of the statements the data layer runs on every store.</source>
        <translation>Die Anweisung endet, bevor sie vollständig ist: Sie gehört nicht zu den Anweisungen, die die Datenschicht auf Datei und Server gleichermaßen ausführt.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not part of the statements the data layer runs on every store.</source>
        <translation>„%1“ gehört nicht zu den Anweisungen, die die Datenschicht auf Datei und Server gleichermaßen ausführt.</translation>
    </message>
    <message>
        <source>A comment inside a comment, or a comment left open, is not part of the statements the data layer runs on every store.</source>
        <translation>Ein Kommentar in einem Kommentar oder ein nicht geschlossener Kommentar gehört nicht zu den Anweisungen, die die Datenschicht auf Datei und Server gleichermaßen ausführt.</translation>
    </message>
    <message>
        <source>A quote is left open in the statement.</source>
        <translation>In der Anweisung ist ein Anführungszeichen nicht geschlossen.</translation>
    </message>
    <message>
        <source>A LIKE pattern must be written as a quoted text.</source>
        <translation>Ein LIKE-Muster muss als Text in Anführungszeichen geschrieben werden.</translation>
    </message>
    <message>
        <source>ESCAPE expression must be a single character</source>
        <translation>Der ESCAPE-Ausdruck muss ein einzelnes Zeichen sein</translation>
    </message>
    <message>
        <source>The parameter ?%1 has no valid number.</source>
        <translation>Der Parameter ?%1 hat keine gültige Nummer.</translation>
    </message>
</context>
<context>
    <name>Statements</name>
    <message>
        <source>A field caption cannot contain the character &quot;%1&quot;.</source>
        <translation>Eine Beschriftung darf das Zeichen „%1“ nicht enthalten.</translation>
    </message>
    <message>
        <source>A field caption cannot contain control characters (code %1).</source>
        <translation>Eine Beschriftung darf keine Steuerzeichen enthalten (Code %1).</translation>
    </message>
    <message>
        <source>%1 cannot contain the NUL character (code 0).</source>
        <translation>%1 darf kein NUL-Zeichen (Code 0) enthalten.</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Excel-Arbeitsmappe (*.xlsx)</translation>
    </message>
    <message>
        <source>CSV file, UTF-8 (*.csv)</source>
        <translation>CSV-Datei, UTF-8 (*.csv)</translation>
    </message>
    <message>
        <source>CSV file, UTF-8 with a byte order mark for spreadsheet programs (*.csv)</source>
        <translation>CSV-Datei, UTF-8 mit Byte-Order-Mark für Tabellenkalkulationen (*.csv)</translation>
    </message>
    <message>
        <source>Export All Records To</source>
        <translation>Alle Datensätze exportieren nach</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Exporting every record to %1...</source>
        <translation>Exportiere alle Datensätze nach %1...</translation>
    </message>
    <message>
        <source>The export was cancelled; no file was written.</source>
        <translation>Der Export wurde abgebrochen; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>%1

No file was written.</source>
        <translation>%1

Es wurde keine Datei geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) were exported to %1.</source>
        <translation>
            <numerusform>%n Datensatz wurde nach %1 exportiert.</numerusform>
            <numerusform>%n Datensätze wurden nach %1 exportiert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Workbook</name>
    <message>
        <source>the number cannot be read</source>
        <translation>die Zahl kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the number is no date</source>
        <translation>die Zahl ist kein Datum</translation>
    </message>
    <message>
        <source>the date lies outside the years 1 to 9999</source>
        <translation>das Datum liegt außerhalb der Jahre 1 bis 9999</translation>
    </message>
    <message>
        <source>the cell holds the error %1</source>
        <translation>die Zelle enthält den Fehler %1</translation>
    </message>
    <message>
        <source>the cell holds a formula whose result the file does not keep</source>
        <translation>die Zelle enthält eine Formel, deren Ergebnis die Datei nicht speichert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sheet &quot;%2&quot;.</source>
        <translation>„%1“ enthält kein Tabellenblatt „%2“.</translation>
    </message>
    <message>
        <source>the time cannot be read</source>
        <translation>die Uhrzeit kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no OpenDocument spreadsheet: it holds no content.xml.</source>
        <translation>„%1“ ist keine OpenDocument-Tabelle: Sie enthält keine content.xml.</translation>
    </message>
    <message>
        <source>it holds values right of the last named column, up to column %1</source>
        <translation>sie enthält Werte rechts der letzten benannten Spalte, bis Spalte %1</translation>
    </message>
    <message>
        <source>the cell holds a formula whose result the workbook says must be worked out again</source>
        <translation>die Zelle enthält eine Formel, deren Ergebnis laut Arbeitsmappe neu berechnet werden muss</translation>
    </message>
    <message>
        <source>the cell refers to shared text the file does not hold</source>
        <translation>die Zelle verweist auf gemeinsamen Text, den die Datei nicht enthält</translation>
    </message>
    <message>
        <source>the cell holds bytes that are not UTF-8</source>
        <translation>die Zelle enthält Bytes, die kein UTF-8 sind</translation>
    </message>
    <message>
        <source>the cell holds &quot;%1&quot;, which is no number</source>
        <translation>die Zelle enthält „%1“, was keine Zahl ist</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no Excel workbook: it holds no workbook part.</source>
        <translation>„%1“ ist keine Excel-Arbeitsmappe: Sie enthält keinen Arbeitsmappenteil.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: its workbook part is damaged (%2).</source>
        <translation>„%1“ kann nicht gelesen werden: Ihr Arbeitsmappenteil ist beschädigt (%2).</translation>
    </message>
    <message>
        <source>it is written in UTF-16, not UTF-8</source>
        <translation>er ist in UTF-16 geschrieben, nicht in UTF-8</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>an element or a text runs past 512 MB</source>
        <translation>ein Element oder ein Text ist länger als 512 MB</translation>
    </message>
    <message>
        <source>the part ends inside a tag, a comment or a section</source>
        <translation>der Teil endet innerhalb eines Tags, eines Kommentars oder eines Abschnitts</translation>
    </message>
    <message>
        <source>the part ends before its elements do</source>
        <translation>der Teil endet vor seinen Elementen</translation>
    </message>
    <message>
        <source>text stands outside the document element</source>
        <translation>Text steht außerhalb des Dokumentelements</translation>
    </message>
    <message>
        <source>a tag is cut off</source>
        <translation>ein Tag ist abgeschnitten</translation>
    </message>
    <message>
        <source>it is not written in UTF-8</source>
        <translation>er ist nicht in UTF-8 geschrieben</translation>
    </message>
    <message>
        <source>a CDATA section stands outside the document element</source>
        <translation>ein CDATA-Abschnitt steht außerhalb des Dokumentelements</translation>
    </message>
    <message>
        <source>it holds a document type declaration or another declaration</source>
        <translation>er enthält eine Dokumenttyp-Deklaration oder eine andere Deklaration</translation>
    </message>
    <message>
        <source>an end tag &lt;/%1&gt; does not match the element it closes</source>
        <translation>ein End-Tag &lt;/%1&gt; passt nicht zu dem Element, das es schließt</translation>
    </message>
    <message>
        <source>a tag has no name</source>
        <translation>ein Tag hat keinen Namen</translation>
    </message>
    <message>
        <source>an attribute of &lt;%1&gt; has no value</source>
        <translation>ein Attribut von &lt;%1&gt; hat keinen Wert</translation>
    </message>
    <message>
        <source>an attribute&apos;s value is not quoted</source>
        <translation>der Wert eines Attributs steht nicht in Anführungszeichen</translation>
    </message>
    <message>
        <source>an attribute&apos;s value is not closed</source>
        <translation>der Wert eines Attributs ist nicht abgeschlossen</translation>
    </message>
    <message>
        <source>an attribute&apos;s value holds &lt;</source>
        <translation>der Wert eines Attributs enthält &lt;</translation>
    </message>
    <message>
        <source>it holds bytes that are not UTF-8</source>
        <translation>er enthält Bytes, die kein UTF-8 sind</translation>
    </message>
    <message>
        <source>an entity is not closed</source>
        <translation>eine Entität ist nicht abgeschlossen</translation>
    </message>
    <message>
        <source>it holds an unknown entity or character reference &amp;%1;</source>
        <translation>er enthält eine unbekannte Entität oder Zeichenreferenz &amp;%1;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read (its part %2: %3).</source>
        <translation>„%1“ kann nicht gelesen werden (Teil %2: %3).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read as a workbook: %2.</source>
        <translation>„%1“ kann nicht als Arbeitsmappe gelesen werden: %2.</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
</context>
<context>
    <name>recovery::DeletedWindow</name>
    <message>
        <source>lower-case</source>
        <extracomment>Answer &quot;lower-case&quot; when the language writes the list&apos;s &quot;Record 5&quot; or &quot;Field &quot;Notes&quot;&quot; with a small first letter inside a sentence (&quot;Putting back record 5...&quot;), else &quot;keep&quot;.</extracomment>
        <translation>keep</translation>
    </message>
    <message>
        <source>Deleted records and fields are kept until they are put back.</source>
        <translation>Gelöschte Datensätze und Felder werden aufbewahrt, bis sie zurückgeholt werden.</translation>
    </message>
    <message numerus="yes">
        <source>Deleted records and fields are kept for %Ln day(s), then removed when Pelmora starts.</source>
        <translation>
            <numerusform>Gelöschte Datensätze und Felder werden %Ln Tag lang aufbewahrt und dann beim Start von Pelmora entfernt.</numerusform>
            <numerusform>Gelöschte Datensätze und Felder werden %Ln Tage lang aufbewahrt und dann beim Start von Pelmora entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Deleted Records</source>
        <translation>Gelöschte Datensätze</translation>
    </message>
    <message>
        <source>The beginning of a value, a record number or a field</source>
        <translation>Der Anfang eines Wertes, eine Datensatznummer oder ein Feld</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Double click to put back</source>
        <translation>Doppelklick zum Zurückholen</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>What</source>
        <translation>Was</translation>
    </message>
    <message>
        <source>First values</source>
        <translation>Erste Werte</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Zurückholen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>no values</source>
        <translation>keine Werte</translation>
    </message>
    <message numerus="yes">
        <source>%Ln value(s)</source>
        <translation>
            <numerusform>%Ln Wert</numerusform>
            <numerusform>%Ln Werte</numerusform>
        </translation>
    </message>
    <message>
        <source>Field &quot;%1&quot;</source>
        <translation>Feld „%1“</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
    <message>
        <source>The search text</source>
        <translation>Der Suchtext</translation>
    </message>
    <message>
        <source>Looking through the deleted records...</source>
        <translation>Durchsuche die gelöschten Datensätze...</translation>
    </message>
    <message>
        <source>Select a deleted record or field in the list first.</source>
        <translation>Wählen Sie zuerst einen gelöschten Datensatz oder ein gelöschtes Feld in der Liste aus.</translation>
    </message>
    <message>
        <source>Putting back %1...</source>
        <translation>Hole %1 zurück...</translation>
    </message>
    <message>
        <source>Putting back %1 was cancelled. Nothing was changed.</source>
        <translation>Das Zurückholen von %1 wurde abgebrochen. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>%1
Nothing was changed.</source>
        <translation>%1
Es wurde nichts geändert.</translation>
    </message>
    <message numerus="yes">
        <source>The field &quot;%1&quot; is back, with its values in %Ln record(s). It is the last field of the form.</source>
        <translation>
            <numerusform>Das Feld „%1“ ist wieder da, mit seinen Werten in %Ln Datensatz. Es ist das letzte Feld des Formulars.</numerusform>
            <numerusform>Das Feld „%1“ ist wieder da, mit seinen Werten in %Ln Datensätzen. Es ist das letzte Feld des Formulars.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record %1 is back.</source>
        <translation>Datensatz %1 ist wieder da.</translation>
    </message>
    <message>
        <source>This is no longer among the deleted records: another user put it back, or it was removed after the days deleted things are kept.</source>
        <translation>Dies ist nicht mehr unter den gelöschten Datensätzen: Ein anderer Benutzer hat es zurückgeholt, oder es wurde nach Ablauf der Aufbewahrungszeit entfernt.</translation>
    </message>
    <message>
        <source>Record %1 cannot be put back under its own number: another record has the number %1 now. Nothing was changed.</source>
        <translation>Datensatz %1 kann nicht unter seiner eigenen Nummer zurückgeholt werden: Ein anderer Datensatz hat jetzt die Nummer %1. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The field &quot;%1&quot; cannot be put back: the database has a field or a column named &quot;%1&quot; again. Delete that field first if the deleted one should take its place. Nothing was changed.</source>
        <translation>Das Feld „%1“ kann nicht zurückgeholt werden: Die Datenbank hat wieder ein Feld oder eine Spalte namens „%1“. Löschen Sie zuerst dieses Feld, wenn das gelöschte seinen Platz einnehmen soll. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>   (kept with the deleted field)</source>
        <translation>   (beim gelöschten Feld aufbewahrt)</translation>
    </message>
    <message>
        <source>Record %1 held values in fields that are no longer in the database:

%2

</source>
        <translation>Datensatz %1 hatte Werte in Feldern, die nicht mehr in der Datenbank sind:

%2

</translation>
    </message>
    <message>
        <source>A value not kept with a deleted field is shown here only: copy it first if you need it.

</source>
        <translation>Ein Wert, der nicht bei einem gelöschten Feld aufbewahrt wird, wird nur hier angezeigt: Kopieren Sie ihn zuerst, wenn Sie ihn brauchen.

</translation>
    </message>
    <message>
        <source>Put the record back without these fields?</source>
        <translation>Den Datensatz ohne diese Felder zurückholen?</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
</context>
<context>
    <name>transfer::ImportWindow</name>
    <message>
        <source>Files Pelmora can import (*.mdb *.accdb *.xlsx *.ods *.csv *.tsv *.txt);;Access databases (*.mdb *.accdb);;Workbooks (*.xlsx *.ods);;CSV files (*.csv *.tsv *.txt);;All files (*)</source>
        <translation>Dateien, die Pelmora importieren kann (*.mdb *.accdb *.xlsx *.ods *.csv *.tsv *.txt);;Access-Datenbanken (*.mdb *.accdb);;Arbeitsmappen (*.xlsx *.ods);;CSV-Dateien (*.csv *.tsv *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>(skip)</source>
        <translation>(überspringen)</translation>
    </message>
    <message>
        <source>new field</source>
        <translation>neues Feld</translation>
    </message>
    <message>
        <source>the records&apos; numbers (ID)</source>
        <translation>die Nummern der Datensätze (ID)</translation>
    </message>
    <message>
        <source>field &quot;%1&quot;</source>
        <translation>Feld „%1“</translation>
    </message>
    <message>
        <source>%1

Nothing was imported; the database is as it was.</source>
        <translation>%1

Es wurde nichts importiert; die Datenbank ist unverändert.</translation>
    </message>
    <message>
        <source>Import Records</source>
        <translation>Datensätze importieren</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Choose File...</source>
        <translation>Datei auswählen...</translation>
    </message>
    <message>
        <source>Table or sheet:</source>
        <translation>Tabelle oder Tabellenblatt:</translation>
    </message>
    <message>
        <source>Where each column goes:</source>
        <translation>Zuordnung der Spalten:</translation>
    </message>
    <message>
        <source>Column in the file</source>
        <translation>Spalte in der Datei</translation>
    </message>
    <message>
        <source>Goes to</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>The first rows, as they will be stored:</source>
        <translation>Die ersten Zeilen, wie sie gespeichert werden:</translation>
    </message>
    <message>
        <source>What cannot be read exactly (left out of the import):</source>
        <translation>Was nicht genau gelesen werden kann (wird beim Import ausgelassen):</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Import Records From</source>
        <translation>Datensätze importieren aus</translation>
    </message>
    <message>
        <source>%1 holds no table or sheet to import.</source>
        <translation>%1 enthält keine Tabelle und kein Tabellenblatt zum Importieren.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n Zeile</numerusform>
            <numerusform>%n Zeilen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the first %n rows are shown</source>
        <translation>
            <numerusform>die ersten %n Zeilen werden angezeigt</numerusform>
            <numerusform>die ersten %n Zeilen werden angezeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>Not &quot;%1&quot;: %2</source>
        <translation>Nicht „%1“: %2</translation>
    </message>
    <message>
        <source>%1 (skipped)</source>
        <translation>%1 (übersprungen)</translation>
    </message>
    <message>
        <source>(cannot be read: %1)</source>
        <translation>(nicht lesbar: %1)</translation>
    </message>
    <message>
        <source>nothing (Null)</source>
        <translation>nichts (Null)</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... und %n weiterer</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing so far.</source>
        <translation>Bisher nichts.</translation>
    </message>
    <message>
        <source>Invalid Field Caption</source>
        <translation>Ungültige Beschriftung</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Lese %1...</translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n row(s) hold something that cannot be read exactly; the window lists what and where. It is left out (a value&apos;s field stays empty, a whole row when it does not fit the columns).

Import the rest?</source>
        <translation>
            <numerusform>%1 von %n Zeile enthält etwas, das nicht genau gelesen werden kann; das Fenster zeigt, was und wo. Es wird ausgelassen (das Feld eines Wertes bleibt leer, eine ganze Zeile, wenn sie nicht zu den Spalten passt).

Den Rest importieren?</numerusform>
            <numerusform>%1 von %n Zeilen enthalten etwas, das nicht genau gelesen werden kann; das Fenster zeigt, was und wo. Es wird ausgelassen (das Feld eines Wertes bleibt leer, eine ganze Zeile, wenn sie nicht zu den Spalten passt).

Den Rest importieren?</numerusform>
        </translation>
    </message>
    <message>
        <source>Importing %1...</source>
        <translation>Importiere %1...</translation>
    </message>
    <message>
        <source>The import was cancelled. Nothing was imported; the database is as it was.</source>
        <translation>Der Import wurde abgebrochen. Es wurde nichts importiert; die Datenbank ist unverändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) were imported from %1.</source>
        <translation>
            <numerusform>%n Datensatz wurde aus %1 importiert.</numerusform>
            <numerusform>%n Datensätze wurden aus %1 importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>

New fields: %1.</source>
        <translation>

Neue Felder: %1.</translation>
    </message>
    <message numerus="yes">
        <source>

%n value(s) or row(s) could not be read exactly and were left out, as listed.</source>
        <translation>
            <numerusform>

%n Wert oder Zeile konnte nicht genau gelesen werden und wurde ausgelassen, wie aufgeführt.</numerusform>
            <numerusform>

%n Werte oder Zeilen konnten nicht genau gelesen werden und wurden ausgelassen, wie aufgeführt.</numerusform>
        </translation>
    </message>
</context>
</TS>
