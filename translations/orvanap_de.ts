<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>StringTable</name>
    <message>
        <source>The network could not be started, so no firmware can be sent.</source>
        <extracomment>String 61446</extracomment>
        <translation>Das Netzwerk konnte nicht gestartet werden, daher kann keine Firmware gesendet werden.</translation>
    </message>
    <message>
        <source>OrvanAP</source>
        <extracomment>String 61452</extracomment>
        <translation>OrvanAP</translation>
    </message>
    <message>
        <source>Enabled</source>
        <extracomment>String 61453</extracomment>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Disabled</source>
        <extracomment>String 61454</extracomment>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>128-bit WEP</source>
        <extracomment>String 61455</extracomment>
        <translation>128-Bit-WEP</translation>
    </message>
    <message>
        <source>64-bit WEP</source>
        <extracomment>String 61456</extracomment>
        <translation>64-Bit-WEP</translation>
    </message>
    <message>
        <source>This channel is not allowed in the access point&apos;s regulatory domain. The nearest allowed channel has been put in its place.</source>
        <extracomment>String 61457</extracomment>
        <translation>Dieser Kanal ist in der Regulierungsdomäne des Access Points nicht zulässig. Stattdessen wurde der nächstgelegene zulässige Kanal eingetragen.</translation>
    </message>
    <message>
        <source>Invalid Entry</source>
        <extracomment>String 61458</extracomment>
        <translation>Ungültige Eingabe</translation>
    </message>
    <message>
        <source>The new password could not be set on the access point.</source>
        <extracomment>String 61459</extracomment>
        <translation>Das neue Kennwort konnte auf dem Access Point nicht gesetzt werden.</translation>
    </message>
    <message>
        <source>The RTS threshold may contain digits only (0 to 2346). The previous value has been restored.</source>
        <extracomment>String 61460</extracomment>
        <translation>Der RTS-Schwellenwert darf nur Ziffern enthalten (0 bis 2346). Der vorherige Wert wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>None</source>
        <extracomment>String 61461</extracomment>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Could not connect to the access point at this address. Check the address and the password, and that the access point is switched on.</source>
        <extracomment>String 61463</extracomment>
        <translation>Keine Verbindung zum Access Point unter dieser Adresse. Prüfen Sie die Adresse und das Kennwort und ob der Access Point eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The settings of the access point could not be read. Open the access point again and retry.</source>
        <extracomment>String 61464</extracomment>
        <translation>Die Einstellungen des Access Points konnten nicht gelesen werden. Öffnen Sie den Access Point erneut und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Failed</source>
        <extracomment>String 61465</extracomment>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Connected</source>
        <extracomment>String 61466</extracomment>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <extracomment>String 61467</extracomment>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>All settings of the access point will be replaced by its factory defaults, and it will restart. Do you want to continue?</source>
        <extracomment>String 61468</extracomment>
        <translation>Alle Einstellungen des Access Points werden durch seine Werkseinstellungen ersetzt, und er wird neu gestartet. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Please Confirm</source>
        <extracomment>String 61469</extracomment>
        <translation>Bitte bestätigen</translation>
    </message>
    <message>
        <source>The access point did not accept the command to load its factory defaults.</source>
        <extracomment>String 61470</extracomment>
        <translation>Der Access Point hat den Befehl zum Laden der Werkseinstellungen nicht angenommen.</translation>
    </message>
    <message>
        <source>The access point will restart, and its stations will lose their connection for a short time. Do you want to continue?</source>
        <extracomment>String 61471</extracomment>
        <translation>Der Access Point wird neu gestartet, und seine Stationen verlieren kurzzeitig die Verbindung. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>The settings were written, but the access point could not be restarted. Restart it by hand for the new settings to take effect.</source>
        <extracomment>String 61472</extracomment>
        <translation>Die Einstellungen wurden geschrieben, aber der Access Point konnte nicht neu gestartet werden. Starten Sie ihn von Hand neu, damit die neuen Einstellungen wirksam werden.</translation>
    </message>
    <message>
        <source>Some settings in the file are missing or not valid; those keep their current values. Choose OK to write the other settings to the access point, or Cancel to stop.</source>
        <extracomment>String 61475</extracomment>
        <translation>Einige Einstellungen fehlen in der Datei oder sind ungültig; diese behalten ihre aktuellen Werte. Wählen Sie OK, um die übrigen Einstellungen auf den Access Point zu schreiben, oder Abbrechen, um den Vorgang zu beenden.</translation>
    </message>
    <message>
        <source>The settings could not be written to the access point.</source>
        <extracomment>String 61476</extracomment>
        <translation>Die Einstellungen konnten nicht auf den Access Point geschrieben werden.</translation>
    </message>
    <message>
        <source>The restore is finished. The list of access points will now be refreshed.</source>
        <extracomment>String 61477</extracomment>
        <translation>Die Wiederherstellung ist abgeschlossen. Die Liste der Access Points wird jetzt aktualisiert.</translation>
    </message>
    <message>
        <source>An entry of the MAC access control table could not be written to the access point.</source>
        <extracomment>String 61478</extracomment>
        <translation>Ein Eintrag der MAC-Zugriffstabelle konnte nicht auf den Access Point geschrieben werden.</translation>
    </message>
    <message>
        <source>The two passwords are not the same. Type the new password again to confirm it.</source>
        <extracomment>String 61479</extracomment>
        <translation>Die beiden Kennwörter stimmen nicht überein. Geben Sie das neue Kennwort zur Bestätigung erneut ein.</translation>
    </message>
    <message>
        <source>Change Password</source>
        <extracomment>String 61480</extracomment>
        <translation>Kennwort ändern</translation>
    </message>
    <message>
        <source>The password cannot be empty. Type a new password.</source>
        <extracomment>String 61481</extracomment>
        <translation>Das Kennwort darf nicht leer sein. Geben Sie ein neues Kennwort ein.</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <extracomment>String 61484</extracomment>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>No.</source>
        <extracomment>String 61485</extracomment>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>The list already holds 64 MAC addresses, the most it can hold. Remove an address before adding another.</source>
        <extracomment>String 61486</extracomment>
        <translation>Die Liste enthält bereits 64 MAC-Adressen, mehr passen nicht hinein. Entfernen Sie eine Adresse, bevor Sie eine weitere hinzufügen.</translation>
    </message>
    <message>
        <source>The MAC address file could not be opened: </source>
        <extracomment>String 61487</extracomment>
        <translation>Die MAC-Adressdatei konnte nicht geöffnet werden: </translation>
    </message>
    <message>
        <source>The MAC filter switch could not be written to the access point.</source>
        <extracomment>String 61489</extracomment>
        <translation>Die Einstellung des MAC-Filters konnte nicht auf den Access Point geschrieben werden.</translation>
    </message>
    <message>
        <source>The MAC address list is empty: with filtering on, no station will be able to connect. Write the empty list to the access point?</source>
        <extracomment>String 61490</extracomment>
        <translation>Die MAC-Adressliste ist leer: Bei eingeschaltetem Filter kann sich keine Station verbinden. Die leere Liste trotzdem auf den Access Point schreiben?</translation>
    </message>
    <message>
        <source>The SNMP manager could not be created. Access points cannot be managed.</source>
        <extracomment>String 61491</extracomment>
        <translation>Der SNMP-Manager konnte nicht erstellt werden. Access Points können nicht verwaltet werden.</translation>
    </message>
    <message>
        <source>The MIB could not be created. Access points cannot be managed.</source>
        <extracomment>String 61492</extracomment>
        <translation>Die MIB konnte nicht erstellt werden. Access Points können nicht verwaltet werden.</translation>
    </message>
    <message>
        <source>The access point refused the password. Check the password and try again.</source>
        <extracomment>String 61493</extracomment>
        <translation>Der Access Point hat das Kennwort abgelehnt. Prüfen Sie das Kennwort und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Wrong Password</source>
        <extracomment>String 61494</extracomment>
        <translation>Falsches Kennwort</translation>
    </message>
    <message>
        <source>WEP key 1 read from the access point does not have a valid length.</source>
        <extracomment>String 61496</extracomment>
        <translation>Der vom Access Point gelesene WEP-Schlüssel 1 hat keine gültige Länge.</translation>
    </message>
    <message>
        <source>WEP key 2 read from the access point does not have a valid length.</source>
        <extracomment>String 61497</extracomment>
        <translation>Der vom Access Point gelesene WEP-Schlüssel 2 hat keine gültige Länge.</translation>
    </message>
    <message>
        <source>WEP key 3 read from the access point does not have a valid length.</source>
        <extracomment>String 61498</extracomment>
        <translation>Der vom Access Point gelesene WEP-Schlüssel 3 hat keine gültige Länge.</translation>
    </message>
    <message>
        <source>WEP key 4 read from the access point does not have a valid length.</source>
        <extracomment>String 61499</extracomment>
        <translation>Der vom Access Point gelesene WEP-Schlüssel 4 hat keine gültige Länge.</translation>
    </message>
    <message>
        <source>The default WEP key number read from the access point is not between 1 and 4.</source>
        <extracomment>String 61500</extracomment>
        <translation>Die vom Access Point gelesene Nummer des Standard-WEP-Schlüssels liegt nicht zwischen 1 und 4.</translation>
    </message>
    <message>
        <source>Image sent. Waiting for the access point to write it...</source>
        <extracomment>String 61501</extracomment>
        <translation>Image gesendet. Warten, bis der Access Point es geschrieben hat...</translation>
    </message>
    <message>
        <source>The access point accepted the upgrade. Sending...</source>
        <extracomment>String 61502</extracomment>
        <translation>Der Access Point hat das Update angenommen. Wird gesendet...</translation>
    </message>
    <message>
        <source>Unexpected acknowledgement from the access point; no transfer is running.</source>
        <extracomment>String 61503</extracomment>
        <translation>Unerwartete Bestätigung vom Access Point; es läuft keine Übertragung.</translation>
    </message>
    <message>
        <source>The transfer failed. Check the access point and start again.</source>
        <extracomment>String 61504</extracomment>
        <translation>Die Übertragung ist fehlgeschlagen. Prüfen Sie den Access Point und starten Sie erneut.</translation>
    </message>
    <message>
        <source>No access point address is given.</source>
        <extracomment>String 61505</extracomment>
        <translation>Es ist keine Adresse eines Access Points angegeben.</translation>
    </message>
    <message>
        <source>Choose a firmware image file first.</source>
        <extracomment>String 61506</extracomment>
        <translation>Wählen Sie zuerst eine Firmware-Image-Datei.</translation>
    </message>
    <message>
        <source>The access point did not answer the upgrade request. Check that it is switched on and reachable, then start again.</source>
        <extracomment>String 61507</extracomment>
        <translation>Der Access Point hat auf die Update-Anfrage nicht geantwortet. Prüfen Sie, ob er eingeschaltet und erreichbar ist, und starten Sie dann erneut.</translation>
    </message>
    <message>
        <source>Firmware upgrade finished.</source>
        <extracomment>String 61508</extracomment>
        <translation>Firmware-Update beendet.</translation>
    </message>
    <message>
        <source>This image cannot be loaded onto the access point&apos;s current firmware. Choose an image of an earlier version.</source>
        <extracomment>String 61509</extracomment>
        <translation>Dieses Image kann nicht auf die aktuelle Firmware des Access Points geladen werden. Wählen Sie ein Image einer früheren Version.</translation>
    </message>
    <message>
        <source>Firmware image version </source>
        <extracomment>String 61510</extracomment>
        <translation>Firmware-Image-Version </translation>
    </message>
    <message>
        <source>The file is empty or damaged (its checksum does not match). Choose another image file.</source>
        <extracomment>String 61511</extracomment>
        <translation>Die Datei ist leer oder beschädigt (ihre Prüfsumme stimmt nicht). Wählen Sie eine andere Image-Datei.</translation>
    </message>
    <message>
        <source>The network socket for the transfer could not be created.</source>
        <extracomment>String 61512</extracomment>
        <translation>Der Netzwerk-Socket für die Übertragung konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The firmware upgrade is complete. The access point restarts with the new firmware.</source>
        <extracomment>String 61513</extracomment>
        <translation>Das Firmware-Update ist abgeschlossen. Der Access Point startet mit der neuen Firmware neu.</translation>
    </message>
    <message>
        <source>The privacy settings have changed but have not been applied. Apply them to the access point now?</source>
        <extracomment>String 61514</extracomment>
        <translation>Die Verschlüsselungseinstellungen wurden geändert, aber noch nicht übernommen. Jetzt auf den Access Point übernehmen?</translation>
    </message>
    <message>
        <source>Unapplied Changes</source>
        <extracomment>String 61515</extracomment>
        <translation>Nicht übernommene Änderungen</translation>
    </message>
    <message>
        <source>The privacy settings could not be applied: the access point did not accept them or did not answer after restarting.</source>
        <extracomment>String 61516</extracomment>
        <translation>Die Verschlüsselungseinstellungen konnten nicht übernommen werden: Der Access Point hat sie nicht angenommen oder nach dem Neustart nicht geantwortet.</translation>
    </message>
    <message>
        <source>IP Address</source>
        <extracomment>String 61517</extracomment>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <extracomment>String 61518</extracomment>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Status</source>
        <extracomment>String 61519</extracomment>
        <translation>Status</translation>
    </message>
    <message>
        <source>Name</source>
        <extracomment>String 61520</extracomment>
        <translation>Name</translation>
    </message>
    <message>
        <source>The SSID cannot be empty. Type the network name (SSID).</source>
        <extracomment>String 61521</extracomment>
        <translation>Die SSID darf nicht leer sein. Geben Sie den Netzwerknamen (SSID) ein.</translation>
    </message>
    <message>
        <source>The privacy settings could not be read from the access point.</source>
        <extracomment>String 61522</extracomment>
        <translation>Die Verschlüsselungseinstellungen konnten nicht vom Access Point gelesen werden.</translation>
    </message>
    <message>
        <source>A WEP key may contain only the hexadecimal digits 0-9 and A-F. Each invalid character has been replaced by 0.</source>
        <extracomment>String 61523</extracomment>
        <translation>Ein WEP-Schlüssel darf nur die Hexadezimalziffern 0-9 und A-F enthalten. Jedes ungültige Zeichen wurde durch 0 ersetzt.</translation>
    </message>
    <message>
        <source>This file holds none of the settings of a backup configuration file (or its lines do not end in CR LF, as a backup&apos;s lines do). Nothing was written.</source>
        <extracomment>String 61600</extracomment>
        <translation>Diese Datei enthält keine der Einstellungen einer Sicherungsdatei (oder ihre Zeilen enden nicht wie die einer Sicherung auf CR LF). Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>No access point is open. Open one from the list first.</source>
        <extracomment>String 61601</extracomment>
        <translation>Es ist kein Access Point geöffnet. Öffnen Sie zuerst einen aus der Liste.</translation>
    </message>
    <message>
        <source>Another request to the access point is still running. Try again when it has ended.</source>
        <extracomment>String 61602</extracomment>
        <translation>Eine andere Anfrage an den Access Point läuft noch. Versuchen Sie es erneut, wenn sie beendet ist.</translation>
    </message>
    <message>
        <source>This is not an access point address: type a dotted IPv4 address such as 192.0.2.20 (no network, broadcast or multicast address).</source>
        <extracomment>String 61603</extracomment>
        <translation>Dies ist keine Adresse eines Access Points: Geben Sie eine IPv4-Adresse in Punktschreibweise ein, etwa 192.0.2.20 (keine Netz-, Broadcast- oder Multicast-Adresse).</translation>
    </message>
    <message>
        <source>The access point did not answer. Check that it is switched on and that the address is right.</source>
        <extracomment>String 61604</extracomment>
        <translation>Der Access Point hat nicht geantwortet. Prüfen Sie, ob er eingeschaltet und die Adresse richtig ist.</translation>
    </message>
    <message>
        <source>Input password is not valid.</source>
        <extracomment>String 61605</extracomment>
        <translation>Das eingegebene Kennwort ist ungültig.</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <extracomment>String 61606</extracomment>
        <translation>Ungültiges Kennwort</translation>
    </message>
    <message>
        <source>The firmware of this access point cannot do this.</source>
        <extracomment>String 61607</extracomment>
        <translation>Die Firmware dieses Access Points unterstützt das nicht.</translation>
    </message>
    <message>
        <source>The settings hold a value the access point cannot take; nothing was written.</source>
        <extracomment>String 61608</extracomment>
        <translation>Die Einstellungen enthalten einen Wert, den der Access Point nicht annehmen kann; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The password may have at most 16 characters.</source>
        <extracomment>String 61609</extracomment>
        <translation>Das Kennwort darf höchstens 16 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>The password may hold printable characters only (Latin-1, no control characters).</source>
        <extracomment>String 61610</extracomment>
        <translation>Das Kennwort darf nur druckbare Zeichen enthalten (Latin-1, keine Steuerzeichen).</translation>
    </message>
    <message>
        <source>The MAC filter switch could not be read from the access point.</source>
        <extracomment>String 61611</extracomment>
        <translation>Die Einstellung des MAC-Filters konnte nicht vom Access Point gelesen werden.</translation>
    </message>
    <message>
        <source>The MAC access control table could not be read from the access point.</source>
        <extracomment>String 61612</extracomment>
        <translation>Die MAC-Zugriffstabelle konnte nicht vom Access Point gelesen werden.</translation>
    </message>
    <message>
        <source>The backup cannot be written there: that name is not a file (a folder, a device, a pipe or a loop of links). Nothing was written.</source>
        <extracomment>String 61613</extracomment>
        <translation>Die Sicherung kann dort nicht geschrieben werden: Dieser Name ist keine Datei (sondern ein Ordner, ein Gerät, eine Pipe oder eine Schleife von Verknüpfungen). Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The backup file could not be written. A file of that name that was there before is unchanged.</source>
        <extracomment>String 61614</extracomment>
        <translation>Die Sicherungsdatei konnte nicht geschrieben werden. Eine bereits vorhandene Datei dieses Namens ist unverändert.</translation>
    </message>
    <message>
        <source>The backup was not saved: a value of the access point is longer than a backup file can hold, or holds a line break. A file of that name that was there before is unchanged.</source>
        <extracomment>String 61615</extracomment>
        <translation>Die Sicherung wurde nicht gespeichert: Ein Wert des Access Points ist länger, als eine Sicherungsdatei aufnehmen kann, oder enthält einen Zeilenumbruch. Eine bereits vorhandene Datei dieses Namens ist unverändert.</translation>
    </message>
    <message>
        <source>The settings were restored, but the access point did not confirm every part of the backup (the MAC filter, the MAC table or the password).</source>
        <extracomment>String 61616</extracomment>
        <translation>Die Einstellungen wurden wiederhergestellt, aber der Access Point hat nicht jeden Teil der Sicherung bestätigt (den MAC-Filter, die MAC-Tabelle oder das Kennwort).</translation>
    </message>
    <message>
        <source>This is a configuration file (*.cfg): it can be checked, but it is never sent as firmware.</source>
        <extracomment>String 61617</extracomment>
        <translation>Dies ist eine Konfigurationsdatei (*.cfg): Sie kann geprüft, aber niemals als Firmware gesendet werden.</translation>
    </message>
    <message>
        <source>The image file could not be read.</source>
        <extracomment>String 61618</extracomment>
        <translation>Die Image-Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>This is no firmware image: an image file has 2 to 188420 bytes.</source>
        <extracomment>String 61619</extracomment>
        <translation>Dies ist kein Firmware-Image: Eine Image-Datei hat 2 bis 188420 Bytes.</translation>
    </message>
    <message>
        <source>This is no firmware image for these access points: it holds no firmware version text.</source>
        <extracomment>String 61620</extracomment>
        <translation>Dies ist kein Firmware-Image für diese Access Points: Es enthält keine Angabe der Firmware-Version.</translation>
    </message>
    <message>
        <source>Interface</source>
        <extracomment>String 61660</extracomment>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>The access point did not answer. Some access points do not answer a wrong password at all: check the password, then that the access point is switched on and that the address is right.</source>
        <extracomment>String 61661</extracomment>
        <translation>Der Access Point hat nicht geantwortet. Manche Access Points beantworten ein falsches Kennwort überhaupt nicht: Prüfen Sie das Kennwort, dann ob der Access Point eingeschaltet und die Adresse richtig ist.</translation>
    </message>
    <message>
        <source>The access point refused the transfer:</source>
        <extracomment>String 61662</extracomment>
        <translation>Der Access Point hat die Übertragung abgelehnt:</translation>
    </message>
    <message>
        <source>Unexpected Error on </source>
        <extracomment>String 61670</extracomment>
        <translation>Unerwarteter Fehler bei </translation>
    </message>
    <message>
        <source>Initialize SNMP library failed! </source>
        <extracomment>String 61671</extracomment>
        <translation>Die SNMP-Bibliothek konnte nicht initialisiert werden! </translation>
    </message>
    <message>
        <source>Channels allowed in this regulatory domain: </source>
        <extracomment>String 61700</extracomment>
        <translation>In dieser Regulierungsdomäne erlaubte Kanäle: </translation>
    </message>
    <message>
        <source>A MAC address has exactly 12 hexadecimal digits.</source>
        <extracomment>String 61701</extracomment>
        <translation>Eine MAC-Adresse hat genau 12 Hexadezimalziffern.</translation>
    </message>
    <message>
        <source>A MAC address holds hexadecimal digits (0-9, A-F) and, between its pairs, &quot;-&quot; or &quot;:&quot;; it cannot hold </source>
        <extracomment>String 61702</extracomment>
        <translation>Eine MAC-Adresse enthält Hexadezimalziffern (0-9, A-F) und zwischen ihren Paaren &quot;-&quot; oder &quot;:&quot;; sie kann nicht enthalten: </translation>
    </message>
    <message>
        <source>The pairs of a MAC address are separated all by &quot;-&quot; or all by &quot;:&quot;, or not at all.</source>
        <extracomment>String 61703</extracomment>
        <translation>Die Paare einer MAC-Adresse werden alle durch &quot;-&quot; oder alle durch &quot;:&quot; getrennt, oder gar nicht.</translation>
    </message>
    <message>
        <source>Type it as 0090D1000102, 00-90-D1-00-01-02 or 00:90:D1:00:01:02.</source>
        <extracomment>String 61704</extracomment>
        <translation>Geben Sie sie als 0090D1000102, 00-90-D1-00-01-02 oder 00:90:D1:00:01:02 ein.</translation>
    </message>
    <message>
        <source>The list holds at most 64 MAC addresses, so the import stopped when it was full. Addresses of the file left out: </source>
        <extracomment>String 61705</extracomment>
        <translation>Die Liste fasst höchstens 64 MAC-Adressen, daher endete der Import, als sie voll war. Ausgelassene Adressen der Datei: </translation>
    </message>
    <message>
        <source>The text was longer than this field takes and has been cut. Characters the field takes: </source>
        <extracomment>String 61706</extracomment>
        <translation>Der Text war länger, als dieses Feld fasst, und wurde gekürzt. Zeichen, die das Feld fasst: </translation>
    </message>
    <message>
        <source>The firmware is still being sent. Stopping now leaves the upgrade unfinished. Stop the transfer?</source>
        <extracomment>String 61709</extracomment>
        <translation>Die Firmware wird noch gesendet. Ein Abbruch jetzt lässt das Upgrade unvollendet. Die Übertragung abbrechen?</translation>
    </message>
    <message>
        <source>Settings Not Applied</source>
        <extracomment>String 61720</extracomment>
        <translation>Einstellungen nicht übernommen</translation>
    </message>
    <message>
        <source>Privacy Settings Not Read</source>
        <extracomment>String 61721</extracomment>
        <translation>Verschlüsselungseinstellungen nicht gelesen</translation>
    </message>
    <message>
        <source>Privacy Settings Not Applied</source>
        <extracomment>String 61722</extracomment>
        <translation>Verschlüsselungseinstellungen nicht übernommen</translation>
    </message>
    <message>
        <source>Password Not Changed</source>
        <extracomment>String 61723</extracomment>
        <translation>Kennwort nicht geändert</translation>
    </message>
    <message>
        <source>MAC Access Control Not Read</source>
        <extracomment>String 61724</extracomment>
        <translation>MAC-Zugriffskontrolle nicht gelesen</translation>
    </message>
    <message>
        <source>MAC Access Control Not Written</source>
        <extracomment>String 61725</extracomment>
        <translation>MAC-Zugriffskontrolle nicht geschrieben</translation>
    </message>
    <message>
        <source>MAC Address Not Added</source>
        <extracomment>String 61726</extracomment>
        <translation>MAC-Adresse nicht hinzugefügt</translation>
    </message>
    <message>
        <source>MAC Addresses Not Imported</source>
        <extracomment>String 61727</extracomment>
        <translation>MAC-Adressen nicht importiert</translation>
    </message>
    <message>
        <source>MAC Addresses Left Out</source>
        <extracomment>String 61728</extracomment>
        <translation>MAC-Adressen ausgelassen</translation>
    </message>
    <message>
        <source>Text Cut</source>
        <extracomment>String 61729</extracomment>
        <translation>Text gekürzt</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <extracomment>String 61730</extracomment>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Invalid Packet</source>
        <extracomment>String 61672</extracomment>
        <translation>Ungültiges Paket</translation>
    </message>
    <message>
        <source>Searching... {1} found</source>
        <extracomment>String 61462</extracomment>
        <translation>Suche läuft... {1} gefunden</translation>
    </message>
    <message>
        <source>Search finished: {1} found</source>
        <extracomment>String 61473</extracomment>
        <translation>Suche beendet: {1} gefunden</translation>
    </message>
    <message>
        <source>Firmware</source>
        <extracomment>String 61630</extracomment>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Waiting for {1} to answer (attempt {2} of {3}). Press Esc to cancel.</source>
        <extracomment>String 61631</extracomment>
        <translation>Warten auf Antwort von {1} (Versuch {2} von {3}). Esc bricht ab.</translation>
    </message>
    <message>
        <source>Waiting for {1} to restart...</source>
        <extracomment>String 61632</extracomment>
        <translation>Warten auf den Neustart von {1}...</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <extracomment>String 61633</extracomment>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Cancelled. The access point may have taken part of the change: check it.</source>
        <extracomment>String 61634</extracomment>
        <translation>Abgebrochen. Der Access Point hat die Änderung vielleicht zum Teil übernommen: Bitte prüfen.</translation>
    </message>
    <message>
        <source>The settings were written and {1} restarted with them.</source>
        <extracomment>String 61635</extracomment>
        <translation>Die Einstellungen wurden geschrieben, und {1} wurde mit ihnen neu gestartet.</translation>
    </message>
    <message>
        <source>{1} restarted.</source>
        <extracomment>String 61636</extracomment>
        <translation>{1} wurde neu gestartet.</translation>
    </message>
    <message>
        <source>The password of {1} was changed; it stays open.</source>
        <extracomment>String 61637</extracomment>
        <translation>Das Kennwort von {1} wurde geändert; der Access Point bleibt geöffnet.</translation>
    </message>
    <message>
        <source>{1} loaded its factory defaults and restarted.</source>
        <extracomment>String 61638</extracomment>
        <translation>{1} hat die Werkseinstellungen geladen und wurde neu gestartet.</translation>
    </message>
    <message>
        <source>It is open again.</source>
        <extracomment>String 61639</extracomment>
        <translation>Er ist wieder geöffnet.</translation>
    </message>
    <message>
        <source>It did not answer again with the same password: open it again once it is back.</source>
        <extracomment>String 61640</extracomment>
        <translation>Er hat mit demselben Kennwort nicht wieder geantwortet: Öffnen Sie ihn erneut, sobald er wieder erreichbar ist.</translation>
    </message>
    <message>
        <source>Waiting for it was cancelled: open it again to go on.</source>
        <extracomment>String 61641</extracomment>
        <translation>Das Warten auf ihn wurde abgebrochen: Öffnen Sie ihn erneut, um fortzufahren.</translation>
    </message>
    <message>
        <source>{1} is open.</source>
        <extracomment>String 61642</extracomment>
        <translation>{1} ist geöffnet.</translation>
    </message>
    <message>
        <source>The access point {1} is protected by a password.</source>
        <extracomment>String 61643</extracomment>
        <translation>Der Access Point {1} ist durch ein Kennwort geschützt.</translation>
    </message>
    <message>
        <source>Its password and addresses are the factory ones now: refresh the list and open it again.</source>
        <extracomment>String 61644</extracomment>
        <translation>Kennwort und Adressen sind jetzt die der Werkseinstellungen: Aktualisieren Sie die Liste und öffnen Sie ihn erneut.</translation>
    </message>
    <message>
        <source>The backup cannot be written there: its name leads through a symbolic link that is not followed, as another user may have put it there. Nothing was written.</source>
        <extracomment>String 61625</extracomment>
        <translation>Die Sicherung kann dort nicht geschrieben werden: Ihr Name führt über eine symbolische Verknüpfung, der nicht gefolgt wird, da ein anderer Benutzer sie angelegt haben könnte. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Install the older firmware anyway?</source>
        <extracomment>String 61707</extracomment>
        <translation>Die ältere Firmware trotzdem installieren?</translation>
    </message>
    <message>
        <source>The image holds firmware {1}, older than the firmware {2} the access point runs.</source>
        <extracomment>String 61760</extracomment>
        <translation>Das Image enthält Firmware {1}, älter als die Firmware {2}, mit der der Access Point läuft.</translation>
    </message>
    <message>
        <source>Firmware {1} has no password and no MAC access control: after the downgrade the access point answers anyone, and its password and MAC access control are gone.</source>
        <extracomment>String 61761</extracomment>
        <translation>Firmware {1} hat kein Kennwort und keine MAC-Zugriffskontrolle: Nach dem Downgrade antwortet der Access Point jedem, und sein Kennwort und seine MAC-Zugriffskontrolle sind fort.</translation>
    </message>
    <message>
        <source>The image holds firmware {1}, and the access point already runs it ({2}).</source>
        <extracomment>String 61762</extracomment>
        <translation>Das Image enthält Firmware {1}, und der Access Point läuft bereits damit ({2}).</translation>
    </message>
    <message>
        <source>Install it again?</source>
        <extracomment>String 61763</extracomment>
        <translation>Sie erneut installieren?</translation>
    </message>
    <message>
        <source>Nothing was sent.</source>
        <extracomment>String 61764</extracomment>
        <translation>Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Apply needs key {1}, the key WEP sends with: type all {2} of its hexadecimal digits, or enter a pass phrase to make the keys from.</source>
        <extracomment>String 61750</extracomment>
        <translation>Übernehmen braucht Schlüssel {1}, mit dem WEP sendet: Geben Sie alle {2} hexadezimalen Ziffern ein oder eine Passphrase, aus der die Schlüssel erzeugt werden.</translation>
    </message>
    <message>
        <source>{1}: {2} is outside the range {3} to {4}. Correct it and apply again; nothing was written.</source>
        <extracomment>String 61751</extracomment>
        <translation>{1}: {2} liegt außerhalb des Bereichs {3} bis {4}. Korrigieren Sie den Wert und übernehmen Sie erneut; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>{1} is empty. Type all four parts and apply again; nothing was written.</source>
        <extracomment>String 61752</extracomment>
        <translation>{1} ist leer. Geben Sie alle vier Teile ein und übernehmen Sie erneut; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>{1}, part {2}</source>
        <extracomment>String 61753</extracomment>
        <translation>{1}, Teil {2}</translation>
    </message>
    <message>
        <source>IP address</source>
        <extracomment>String 61754</extracomment>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <extracomment>String 61755</extracomment>
        <translation>Subnetzmaske</translation>
    </message>
    <message>
        <source>Gateway</source>
        <extracomment>String 61756</extracomment>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>RTS threshold</source>
        <extracomment>String 61757</extracomment>
        <translation>RTS-Schwellenwert</translation>
    </message>
    <message>
        <source>The access point&apos;s IP address changes from {1} to {2}. After its restart it answers only at {2}: stations and programs that reach it at {1} lose it. Change the address to {2}?</source>
        <extracomment>String 61758</extracomment>
        <translation>Die IP-Adresse des Access Points ändert sich von {1} in {2}. Nach dem Neustart antwortet er nur noch unter {2}: Stationen und Programme, die ihn unter {1} erreichen, verlieren ihn. Die Adresse auf {2} ändern?</translation>
    </message>
    <message>
        <source>The settings were written and the access point restarted with them at its new address {1} (it was {2}).</source>
        <extracomment>String 61759</extracomment>
        <translation>Die Einstellungen wurden geschrieben, und der Access Point wurde mit ihnen unter seiner neuen Adresse {1} neu gestartet (bisher {2}).</translation>
    </message>
    <message>
        <source>The access point at this address reports another MAC address than when the run began: nothing was written.</source>
        <extracomment>String 61780</extracomment>
        <translation>Der Access Point unter dieser Adresse meldet eine andere MAC-Adresse als zu Beginn des Laufs: Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Searching... the list is full ({1}): more access points answered and are not shown</source>
        <extracomment>String 61781</extracomment>
        <translation>Suche läuft... die Liste ist voll ({1}): Weitere Access Points haben geantwortet und werden nicht angezeigt</translation>
    </message>
    <message>
        <source>Search finished: the list is full ({1}): more access points answered and are not shown</source>
        <extracomment>String 61782</extracomment>
        <translation>Suche beendet: die Liste ist voll ({1}): Weitere Access Points haben geantwortet und werden nicht angezeigt</translation>
    </message>
    <message>
        <source>After this restore MAC filtering is on and the MAC address list is empty: no station will be able to connect. Restore anyway?</source>
        <extracomment>String 61790</extracomment>
        <translation>Nach dieser Wiederherstellung ist der MAC-Filter eingeschaltet und die MAC-Adressliste leer: Keine Station wird sich verbinden können. Trotzdem wiederherstellen?</translation>
    </message>
    <message>
        <source>Some settings in the file are missing or not valid: nothing was restored.</source>
        <extracomment>String 61791</extracomment>
        <translation>Einige Einstellungen in der Datei fehlen oder sind ungültig: Es wurde nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>The restore would switch MAC filtering on with an empty MAC address list, locking every station out: nothing was restored.</source>
        <extracomment>String 61792</extracomment>
        <translation>Die Wiederherstellung würde den MAC-Filter mit leerer MAC-Adressliste einschalten und damit jede Station aussperren: Es wurde nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>The access point&apos;s settings could not be saved in the journal before the write, so nothing was written. Turn the journal off to write without a snapshot.</source>
        <extracomment>String 61800</extracomment>
        <translation>Die Einstellungen des Access Points konnten vor dem Schreiben nicht im Journal gesichert werden, daher wurde nichts geschrieben. Schalten Sie das Journal aus, um ohne Sicherung zu schreiben.</translation>
    </message>
    <message>
        <source>The access point confirmed the write but does not hold every value written.</source>
        <extracomment>String 61801</extracomment>
        <translation>Der Access Point hat das Schreiben bestätigt, hält aber nicht jeden geschriebenen Wert.</translation>
    </message>
    <message>
        <source>The change was written, but the access point did not answer after its restart, so it could not be checked.</source>
        <extracomment>String 61802</extracomment>
        <translation>Die Änderung wurde geschrieben, aber der Access Point hat nach seinem Neustart nicht geantwortet, daher konnte sie nicht geprüft werden.</translation>
    </message>
    <message>
        <source>The journal holds no snapshot of this access point to go back to.</source>
        <extracomment>String 61803</extracomment>
        <translation>Das Journal enthält keine Sicherung dieses Access Points, zu der zurückgekehrt werden kann.</translation>
    </message>
    <message>
        <source>The journal&apos;s index could not be written in </source>
        <extracomment>String 61804</extracomment>
        <translation>Der Index des Journals konnte nicht geschrieben werden in </translation>
    </message>
    <message>
        <source>These changes will be written to {1} ({2}):</source>
        <extracomment>String 61805</extracomment>
        <translation>Diese Änderungen werden auf {1} ({2}) geschrieben:</translation>
    </message>
    <message>
        <source>Nothing will change on {1} ({2}).</source>
        <extracomment>String 61806</extracomment>
        <translation>Auf {1} ({2}) ändert sich nichts.</translation>
    </message>
    <message>
        <source>The access point restarts.</source>
        <extracomment>String 61807</extracomment>
        <translation>Der Access Point startet neu.</translation>
    </message>
    <message>
        <source>The access point will answer at {1}.</source>
        <extracomment>String 61808</extracomment>
        <translation>Der Access Point wird unter {1} antworten.</translation>
    </message>
    <message>
        <source>This is older firmware than the access point runs.</source>
        <extracomment>String 61809</extracomment>
        <translation>Dies ist eine ältere Firmware als die, mit der der Access Point läuft.</translation>
    </message>
    <message>
        <source>This is older firmware than the access point runs: its password and MAC access control will be gone.</source>
        <extracomment>String 61810</extracomment>
        <translation>Dies ist eine ältere Firmware als die, mit der der Access Point läuft: Sein Kennwort und die MAC-Zugriffskontrolle gehen verloren.</translation>
    </message>
    <message>
        <source>WEP is switched on: every station needs the key.</source>
        <extracomment>String 61811</extracomment>
        <translation>WEP wird eingeschaltet: Jede Station braucht den Schlüssel.</translation>
    </message>
    <message>
        <source>MAC access control is switched on: only listed stations may associate.</source>
        <extracomment>String 61812</extracomment>
        <translation>Die MAC-Zugriffskontrolle wird eingeschaltet: Nur aufgeführte Stationen dürfen sich verbinden.</translation>
    </message>
    <message>
        <source>The password changes: opening the access point needs the new one.</source>
        <extracomment>String 61813</extracomment>
        <translation>Das Kennwort ändert sich: Zum Öffnen des Access Points wird das neue gebraucht.</translation>
    </message>
    <message>
        <source>Every setting and the password go back to the factory&apos;s.</source>
        <extracomment>String 61814</extracomment>
        <translation>Alle Einstellungen und das Kennwort kehren zu den Werkseinstellungen zurück.</translation>
    </message>
    <message>
        <source>not written: the value breaks its rule</source>
        <extracomment>String 61815</extracomment>
        <translation>nicht geschrieben: Der Wert verletzt seine Regel</translation>
    </message>
    <message>
        <source>not written: outside {1} to {2}</source>
        <extracomment>String 61816</extracomment>
        <translation>nicht geschrieben: außerhalb von {1} bis {2}</translation>
    </message>
    <message>
        <source>not written: the access point&apos;s domain allows channels {1} to {2}</source>
        <extracomment>String 61817</extracomment>
        <translation>nicht geschrieben: Die Region des Access Points erlaubt die Kanäle {1} bis {2}</translation>
    </message>
    <message>
        <source>not written: the access point&apos;s firmware has no such setting</source>
        <extracomment>String 61818</extracomment>
        <translation>nicht geschrieben: Die Firmware des Access Points hat diese Einstellung nicht</translation>
    </message>
    <message>
        <source>not written: WEP would send with a key nobody gave</source>
        <extracomment>String 61819</extracomment>
        <translation>nicht geschrieben: WEP würde mit einem Schlüssel senden, den niemand angegeben hat</translation>
    </message>
    <message>
        <source>not sent: older firmware needs the downgrade allowed</source>
        <extracomment>String 61820</extracomment>
        <translation>nicht gesendet: Ältere Firmware braucht die erlaubte Rückstufung</translation>
    </message>
    <message>
        <source>kept as it is: missing or invalid in the file</source>
        <extracomment>String 61821</extracomment>
        <translation>bleibt, wie es ist: fehlt in der Datei oder ist ungültig</translation>
    </message>
    <message>
        <source>(changed)</source>
        <extracomment>String 61822</extracomment>
        <translation>(geändert)</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <extracomment>String 61823</extracomment>
        <translation>(unverändert)</translation>
    </message>
    <message>
        <source>Verified: the access point holds what was written.</source>
        <extracomment>String 61824</extracomment>
        <translation>Geprüft: Der Access Point hält, was geschrieben wurde.</translation>
    </message>
    <message>
        <source>{1}: written {2}, reads {3}</source>
        <extracomment>String 61825</extracomment>
        <translation>{1}: geschrieben {2}, gelesen {3}</translation>
    </message>
    <message>
        <source>{1}: not taken</source>
        <extracomment>String 61826</extracomment>
        <translation>{1}: nicht übernommen</translation>
    </message>
    <message>
        <source>The factory&apos;s settings cannot be read back to be checked.</source>
        <extracomment>String 61827</extracomment>
        <translation>Die Werkseinstellungen lassen sich zur Prüfung nicht zurücklesen.</translation>
    </message>
    <message>
        <source>factory defaults</source>
        <extracomment>String 61828</extracomment>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>(empty)</source>
        <extracomment>String 61829</extracomment>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>The journal keeps neither WEP keys nor firmware images, so this change cannot be undone: set WEP again with its keys, or upgrade with the earlier image.</source>
        <extracomment>String 61830</extracomment>
        <translation>Das Journal hält weder WEP-Schlüssel noch Firmware-Images, daher lässt sich diese Änderung nicht rückgängig machen: Setzen Sie WEP mit seinen Schlüsseln erneut, oder aktualisieren Sie mit dem früheren Image.</translation>
    </message>
    <message>
        <source>The MAC access control of {1} was written.</source>
        <extracomment>String 61900</extracomment>
        <translation>Die MAC-Zugriffskontrolle von {1} wurde geschrieben.</translation>
    </message>
    <message>
        <source>The settings were restored to {1}.</source>
        <extracomment>String 61901</extracomment>
        <translation>Die Einstellungen wurden auf {1} wiederhergestellt.</translation>
    </message>
    <message>
        <source>{1} was given back what it held at {2}.</source>
        <extracomment>String 61902</extracomment>
        <translation>{1} hat den Stand von {2} zurückerhalten.</translation>
    </message>
    <message>
        <source>The file holds an entry that is not a MAC address (12 hexadecimal digits, or six pairs joined by &quot;-&quot; or &quot;:&quot;). No addresses were added.</source>
        <extracomment>String 61488</extracomment>
        <translation>Die Datei enthält einen Eintrag, der keine MAC-Adresse ist (12 Hexadezimalziffern oder sechs durch „-“ oder „:“ verbundene Paare). Es wurden keine Adressen hinzugefügt.</translation>
    </message>
    <message>
        <source>Left out of the file, as a backup file cannot hold their values: {1}. A restore of the file keeps the access point&apos;s own.</source>
        <extracomment>String 62300</extracomment>
        <translation>In der Datei ausgelassen, da eine Sicherungsdatei ihre Werte nicht aufnehmen kann: {1}. Eine Wiederherstellung aus der Datei behält die Werte des Access Points.</translation>
    </message>
    <message>
        <source>The access point&apos;s MAC table answer held what no table can; left out: {1}.</source>
        <extracomment>String 62301</extracomment>
        <translation>Die Antwort des Access Points zur MAC-Tabelle enthielt, was keine Tabelle fassen kann; ausgelassen: {1}.</translation>
    </message>
    <message>
        <source>entries past the {2} the table holds: {1}</source>
        <extracomment>String 62302</extracomment>
        <translation>Einträge über die {2} hinaus, die die Tabelle fasst: {1}</translation>
    </message>
    <message>
        <source>rows answered for other entries: {1}</source>
        <extracomment>String 62303</extracomment>
        <translation>Zeilen, die für andere Einträge antworteten: {1}</translation>
    </message>
    <message>
        <source>repeated addresses: {1}</source>
        <extracomment>String 62304</extracomment>
        <translation>wiederholte Adressen: {1}</translation>
    </message>
    <message>
        <source>broadcast addresses: {1}</source>
        <extracomment>String 62305</extracomment>
        <translation>Broadcast-Adressen: {1}</translation>
    </message>
    <message>
        <source>it is a folder, not a backup file</source>
        <extracomment>String 62310</extracomment>
        <translation>es ist ein Ordner, keine Sicherungsdatei</translation>
    </message>
    <message>
        <source>it is a named pipe, socket or device, not a file</source>
        <extracomment>String 62311</extracomment>
        <translation>es ist eine benannte Pipe, ein Socket oder ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>it is a link to nothing</source>
        <extracomment>String 62312</extracomment>
        <translation>es ist ein Verweis ins Leere</translation>
    </message>
    <message>
        <source>another user owns it, so it may not hold what you saved</source>
        <extracomment>String 62313</extracomment>
        <translation>ein anderer Benutzer besitzt sie, sie enthält also vielleicht nicht, was Sie gesichert haben</translation>
    </message>
    <message>
        <source>its group or others may write it (chmod 600 it)</source>
        <extracomment>String 62314</extracomment>
        <translation>ihre Gruppe oder andere dürfen sie schreiben (chmod 600)</translation>
    </message>
    <message>
        <source>others may write the folder it is in, so it may not hold what you saved</source>
        <extracomment>String 62315</extracomment>
        <translation>andere dürfen in ihren Ordner schreiben, sie enthält also vielleicht nicht, was Sie gesichert haben</translation>
    </message>
    <message>
        <source>another user put a link on the way to it, so it may not be what you saved</source>
        <extracomment>String 62316</extracomment>
        <translation>ein anderer Benutzer hat einen Verweis auf dem Weg dorthin angelegt, sie ist also vielleicht nicht, was Sie gesichert haben</translation>
    </message>
    <message>
        <source>Read back afterwards, {1} holds every value that was to be written.</source>
        <extracomment>String 62100</extracomment>
        <translation>Danach zurückgelesen, hält {1} jeden Wert, der geschrieben werden sollte.</translation>
    </message>
    <message>
        <source>Read back afterwards, {1} holds none of the new values: it has what it had before.</source>
        <extracomment>String 62101</extracomment>
        <translation>Danach zurückgelesen, hält {1} keinen der neuen Werte: Er hat, was er vorher hatte.</translation>
    </message>
    <message>
        <source>Read back afterwards, {1} holds only part of the change.</source>
        <extracomment>String 62102</extracomment>
        <translation>Danach zurückgelesen, hält {1} nur einen Teil der Änderung.</translation>
    </message>
    <message>
        <source>The MAC table on {1} now holds {2} of {3} entries.</source>
        <extracomment>String 62103</extracomment>
        <translation>Die MAC-Tabelle von {1} enthält jetzt {2} von {3} Einträgen.</translation>
    </message>
    <message>
        <source>The MAC table on {1} still holds its old entries.</source>
        <extracomment>String 62104</extracomment>
        <translation>Die MAC-Tabelle von {1} enthält noch ihre alten Einträge.</translation>
    </message>
    <message>
        <source>{1}: still {2}, not {3}.</source>
        <extracomment>String 62105</extracomment>
        <translation>{1}: noch {2}, nicht {3}.</translation>
    </message>
    <message>
        <source>{1}: {2}, not {3}.</source>
        <extracomment>String 62106</extracomment>
        <translation>{1}: {2}, nicht {3}.</translation>
    </message>
    <message>
        <source>{1}: not held.</source>
        <extracomment>String 62107</extracomment>
        <translation>{1}: nicht übernommen.</translation>
    </message>
    <message>
        <source>The transfer stopped after {2} of {3} bytes of the image: {1} still runs firmware {4}.</source>
        <extracomment>String 62108</extracomment>
        <translation>Die Übertragung brach nach {2} von {3} Bytes des Images ab: {1} läuft weiter mit Firmware {4}.</translation>
    </message>
    <message>
        <source>Run the {1} again to complete it.</source>
        <extracomment>String 62109</extracomment>
        <translation>Führen Sie den Vorgang ({1}) erneut aus, um ihn abzuschließen.</translation>
    </message>
    <message>
        <source>settings change</source>
        <extracomment>String 62110</extracomment>
        <translation>Änderung der Einstellungen</translation>
    </message>
    <message>
        <source>privacy change</source>
        <extracomment>String 62111</extracomment>
        <translation>Änderung der Verschlüsselung</translation>
    </message>
    <message>
        <source>MAC access control change</source>
        <extracomment>String 62112</extracomment>
        <translation>Änderung der MAC-Zugriffskontrolle</translation>
    </message>
    <message>
        <source>restore</source>
        <extracomment>String 62113</extracomment>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>upgrade</source>
        <extracomment>String 62114</extracomment>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>undo</source>
        <extracomment>String 62115</extracomment>
        <translation>Rückgängigmachen</translation>
    </message>
    <message>
        <source>change</source>
        <extracomment>String 62116</extracomment>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>The settings of the access point have been saved to {1}.</source>
        <extracomment>String 61474</extracomment>
        <translation>Die Einstellungen des Access Points wurden in {1} gespeichert.</translation>
    </message>
    <message>
        <source>SSID</source>
        <extracomment>String 62400</extracomment>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Channel</source>
        <extracomment>String 62401</extracomment>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Security</source>
        <extracomment>String 62402</extracomment>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>MAC Filter</source>
        <extracomment>String 62403</extracomment>
        <translation>MAC-Filter</translation>
    </message>
    <message>
        <source>Last Seen</source>
        <extracomment>String 62404</extracomment>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Off</source>
        <extracomment>String 62410</extracomment>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <extracomment>String 62413</extracomment>
        <translation>Ein</translation>
    </message>
    <message>
        <source>No desktop session is running, so the password cannot be remembered.</source>
        <extracomment>String 62600</extracomment>
        <translation>Es läuft keine Desktop-Sitzung, daher kann das Kennwort nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>No keyring is running, so the password cannot be remembered.</source>
        <extracomment>String 62601</extracomment>
        <translation>Es läuft kein Schlüsselbund, daher kann das Kennwort nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The keyring does not answer, so the password cannot be remembered.</source>
        <extracomment>String 62602</extracomment>
        <translation>Der Schlüsselbund antwortet nicht, daher kann das Kennwort nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The keyring reported an error, so the password cannot be remembered.</source>
        <extracomment>String 62603</extracomment>
        <translation>Der Schlüsselbund meldete einen Fehler, daher kann das Kennwort nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The remembered password was refused; it is forgotten.</source>
        <extracomment>String 62604</extracomment>
        <translation>Das gespeicherte Kennwort wurde abgewiesen; es ist vergessen.</translation>
    </message>
    <message>
        <source>Its password is remembered in the keyring.</source>
        <extracomment>String 62605</extracomment>
        <translation>Sein Kennwort ist im Schlüsselbund gespeichert.</translation>
    </message>
    <message>
        <source>The keyring did not take its password.</source>
        <extracomment>String 62606</extracomment>
        <translation>Der Schlüsselbund hat sein Kennwort nicht übernommen.</translation>
    </message>
    <message>
        <source>The password of {1} is forgotten.</source>
        <extracomment>String 62607</extracomment>
        <translation>Das Kennwort von {1} ist vergessen.</translation>
    </message>
    <message>
        <source>The keyring did not forget the password of {1}.</source>
        <extracomment>String 62608</extracomment>
        <translation>Der Schlüsselbund hat das Kennwort von {1} nicht vergessen.</translation>
    </message>
    <message>
        <source>FF-FF-FF-FF-FF-FF (broadcast) and 00-00-00-00-00-00 name no station: the MAC table takes neither.</source>
        <extracomment>String 61708</extracomment>
        <translation>FF-FF-FF-FF-FF-FF (Broadcast) und 00-00-00-00-00-00 bezeichnen keine Station: Die MAC-Tabelle nimmt keine von beiden auf.</translation>
    </message>
    <message>
        <source>This change set {1}, which the journal&apos;s snapshot does not hold, so undo cannot bring it back.</source>
        <extracomment>String 61831</extracomment>
        <translation>Diese Änderung hat {1} gesetzt, was die Sicherung des Journals nicht enthält; Rückgängig kann es daher nicht zurückholen.</translation>
    </message>
    <message>
        <source>Not written back, since the snapshot does not hold it: {1}.</source>
        <extracomment>String 61832</extracomment>
        <translation>Nicht zurückgeschrieben, da die Sicherung es nicht enthält: {1}.</translation>
    </message>
    <message>
        <source>The journal has changes of this MAC address made at another address too: one MAC address at two addresses, so whose snapshot is whose cannot be told. Nothing was written.</source>
        <extracomment>String 61833</extracomment>
        <translation>Das Journal enthält auch Änderungen dieser MAC-Adresse an einer anderen Adresse: eine MAC-Adresse an zwei Adressen, daher lässt sich nicht sagen, welche Sicherung zu welchem Gerät gehört. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The journal has changes of this MAC address made at {1} too: one MAC address at two addresses, so whose snapshot is whose cannot be told. Nothing was written.</source>
        <extracomment>String 61834</extracomment>
        <translation>Das Journal enthält auch Änderungen dieser MAC-Adresse an {1}: eine MAC-Adresse an zwei Adressen, daher lässt sich nicht sagen, welche Sicherung zu welchem Gerät gehört. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The snapshot was taken of the access point with the MAC address {1}, but this one reports {2}. Nothing was written.</source>
        <extracomment>String 61835</extracomment>
        <translation>Die Sicherung stammt vom Access Point mit der MAC-Adresse {1}, dieser meldet aber {2}. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>there is no folder for it (neither XDG_STATE_HOME nor HOME is set)</source>
        <extracomment>String 61836</extracomment>
        <translation>es gibt keinen Ordner dafür (weder XDG_STATE_HOME noch HOME ist gesetzt)</translation>
    </message>
    <message>
        <source>a snapshot cannot hold the value of {1}</source>
        <extracomment>String 61837</extracomment>
        <translation>eine Sicherung kann den Wert von {1} nicht aufnehmen</translation>
    </message>
    <message>
        <source>Outcome unknown</source>
        <extracomment>String 61838</extracomment>
        <translation>Ausgang unbekannt</translation>
    </message>
    <message>
        <source>The change was written, but the access point did not answer when {1} was read back, so it could not be checked.</source>
        <extracomment>String 61839</extracomment>
        <translation>Die Änderung wurde geschrieben, aber der Access Point hat nicht geantwortet, als {1} zurückgelesen wurde; sie konnte daher nicht geprüft werden.</translation>
    </message>
    <message>
        <source>Write back the rest of the snapshot, and leave these as the change left them?</source>
        <extracomment>String 61840</extracomment>
        <translation>Den Rest der Sicherung zurückschreiben und diese so lassen, wie die Änderung sie hinterlassen hat?</translation>
    </message>
</context>
<context>
    <name>orvan::CAPSettingsDlg</name>
    <message>
        <source>Access Point Settings</source>
        <translation>Einstellungen des Access Points</translation>
    </message>
    <message>
        <source>Access point</source>
        <translation>Access Point</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>Regulatory domain:</source>
        <translation>Regulierungsdomäne:</translation>
    </message>
    <message>
        <source>Associated stations:</source>
        <translation>Angemeldete Stationen:</translation>
    </message>
    <message>
        <source>Privacy:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>Funk</translation>
    </message>
    <message>
        <source>&amp;SSID:</source>
        <translation>&amp;SSID:</translation>
    </message>
    <message>
        <source>&amp;Broadcast the SSID</source>
        <translation>SSID &amp;aussenden</translation>
    </message>
    <message>
        <source>&amp;Channel:</source>
        <translation>&amp;Kanal:</translation>
    </message>
    <message>
        <source>&amp;RTS threshold:</source>
        <translation>&amp;RTS-Schwellenwert:</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>&amp;DHCP:</source>
        <translation>&amp;DHCP:</translation>
    </message>
    <message>
        <source>&amp;IP address:</source>
        <translation>&amp;IP-Adresse:</translation>
    </message>
    <message>
        <source>Subnet &amp;mask:</source>
        <translation>Subnetz&amp;maske:</translation>
    </message>
    <message>
        <source>&amp;Gateway:</source>
        <translation>&amp;Gateway:</translation>
    </message>
    <message>
        <source>&amp;Privacy...</source>
        <translation>&amp;Verschlüsselung...</translation>
    </message>
    <message>
        <source>Change Pass&amp;word...</source>
        <translation>Kenn&amp;wort ändern...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>orvan::CAboutDlg</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; version %2&lt;br&gt;&lt;br&gt;Finds the wireless access points on the network and manages them over SNMP.</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; Version %2&lt;br&gt;&lt;br&gt;Findet die Funk-Access-Points im Netzwerk und verwaltet sie über SNMP.</translation>
    </message>
</context>
<context>
    <name>orvan::CApplyTemplateDlg</name>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>Apply Settings to Selected</source>
        <translation>Einstellungen auf Auswahl anwenden</translation>
    </message>
    <message>
        <source>Check the settings the %1 selected access points are to share. The next page shows what each of them will get.</source>
        <translation>Kreuzen Sie die Einstellungen an, die die %1 ausgewählten Access Points teilen sollen. Die nächste Seite zeigt, was jeder von ihnen erhält.</translation>
    </message>
    <message>
        <source>&amp;SSID:</source>
        <translation>&amp;SSID:</translation>
    </message>
    <message>
        <source>SSID &amp;broadcast:</source>
        <translation>SSID-&amp;Broadcast:</translation>
    </message>
    <message>
        <source>&amp;Channel:</source>
        <translation>&amp;Kanal:</translation>
    </message>
    <message>
        <source>&amp;RTS threshold:</source>
        <translation>&amp;RTS-Schwelle:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>64-bit</source>
        <translation>64 Bit</translation>
    </message>
    <message>
        <source>128-bit</source>
        <translation>128 Bit</translation>
    </message>
    <message>
        <source>&amp;Pass phrase:</source>
        <translation>&amp;Passphrase:</translation>
    </message>
    <message>
        <source>&amp;Keys (hexadecimal):</source>
        <translation>Schl&amp;üssel (hexadezimal):</translation>
    </message>
    <message>
        <source>Key %1</source>
        <translation>Schlüssel %1</translation>
    </message>
    <message>
        <source>&amp;Default key:</source>
        <translation>Stan&amp;dardschlüssel:</translation>
    </message>
    <message>
        <source>&amp;WEP:</source>
        <translation>&amp;WEP:</translation>
    </message>
    <message>
        <source>&amp;MAC filter:</source>
        <translation>&amp;MAC-Filter:</translation>
    </message>
    <message>
        <source>One MAC address a line, e.g. 00-90-D1-00-00-01</source>
        <translation>Eine MAC-Adresse pro Zeile, z. B. 00-90-D1-00-00-01</translation>
    </message>
    <message>
        <source>MAC &amp;table:</source>
        <translation>MAC-&amp;Tabelle:</translation>
    </message>
    <message>
        <source>Re&amp;view...</source>
        <translation>&amp;Vorschau...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Type the SSID the access points are to have.</source>
        <translation>Geben Sie die SSID ein, die die Access Points haben sollen.</translation>
    </message>
    <message>
        <source>Line %1 of the MAC table is no MAC address (00-90-D1-00-00-01).</source>
        <translation>Zeile %1 der MAC-Tabelle ist keine MAC-Adresse (00-90-D1-00-00-01).</translation>
    </message>
    <message>
        <source>Line %1 of the MAC table names an address twice.</source>
        <translation>Zeile %1 der MAC-Tabelle nennt eine Adresse zum zweiten Mal.</translation>
    </message>
    <message>
        <source>The MAC table takes at most %1 addresses.</source>
        <translation>Die MAC-Tabelle nimmt höchstens %1 Adressen auf.</translation>
    </message>
    <message>
        <source>Type the pass phrase the WEP keys are made from.</source>
        <translation>Geben Sie die Passphrase ein, aus der die WEP-Schlüssel erzeugt werden.</translation>
    </message>
    <message>
        <source>A 128-bit key has 26 hexadecimal digits.</source>
        <translation>Ein 128-Bit-Schlüssel hat 26 hexadezimale Ziffern.</translation>
    </message>
    <message>
        <source>Key %1 needs 10 hexadecimal digits.</source>
        <translation>Schlüssel %1 braucht 10 hexadezimale Ziffern.</translation>
    </message>
    <message>
        <source>Type key %1: the access points send with it.</source>
        <translation>Geben Sie Schlüssel %1 ein: die Access Points senden mit ihm.</translation>
    </message>
    <message>
        <source>The key WEP sends with is missing.</source>
        <translation>Der Schlüssel, mit dem WEP sendet, fehlt.</translation>
    </message>
    <message>
        <source>Check at least one setting.</source>
        <translation>Kreuzen Sie mindestens eine Einstellung an.</translation>
    </message>
    <message>
        <source>Line %1 of the MAC table: %2</source>
        <translation>Zeile %1 der MAC-Tabelle: %2</translation>
    </message>
</context>
<context>
    <name>orvan::CCommandLine</name>
    <message>
        <source>SNMP port of the access points (default 161).</source>
        <translation>SNMP-Port der Access Points (Standard 161).</translation>
    </message>
    <message>
        <source>Firmware transfer port of the access points (default 69).</source>
        <translation>Port der Access Points für die Firmware-Übertragung (Standard 69).</translation>
    </message>
    <message>
        <source>Address the search for access points is sent to (default 255.255.255.255).</source>
        <translation>Adresse, an die die Suche nach Access Points gesendet wird (Standard 255.255.255.255).</translation>
    </message>
    <message>
        <source>ADDRESS</source>
        <translation>ADRESSE</translation>
    </message>
    <message>
        <source>Save a picture of the main window to FILE once the first search has finished, then close.</source>
        <translation>Nach der ersten Suche ein Bild des Hauptfensters in DATEI speichern, dann beenden.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version anzeigen und beenden.</translation>
    </message>
    <message>
        <source>OrvanAP: finds and manages wireless access points over SNMP.
The stored settings (section &quot;Network&quot;) give the defaults.</source>
        <translation>OrvanAP: findet und verwaltet Funk-Access-Points über SNMP.
Die gespeicherten Einstellungen (Abschnitt &quot;Network&quot;) geben die Standardwerte vor.</translation>
    </message>
    <message>
        <source>--%1 takes a number from 1 to 65535, not &quot;%2&quot;.</source>
        <translation>--%1 erwartet eine Zahl von 1 bis 65535, nicht &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Unerwartetes Argument: %1</translation>
    </message>
    <message>
        <source>--discovery-address takes a dotted IPv4 address, not &quot;%1&quot;.</source>
        <translation>--discovery-address erwartet eine IPv4-Adresse in Punktschreibweise, nicht &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>--screenshot needs a file name.</source>
        <translation>--screenshot braucht einen Dateinamen.</translation>
    </message>
    <message>
        <source>orvanap: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); orvanap-cli works without one.</source>
        <translation>orvanap: Es gibt keine Anzeige, auf der sich das Fenster öffnen ließe (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt); orvanap-cli arbeitet ohne eine.</translation>
    </message>
    <message>
        <source>orvanap: the display could not be opened (%1); orvanap-cli works without one.</source>
        <translation>orvanap: Die Anzeige konnte nicht geöffnet werden (%1); orvanap-cli arbeitet ohne eine.</translation>
    </message>
</context>
<context>
    <name>orvan::CFleetProgressDlg</name>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Nicht begonnen</translation>
    </message>
    <message>
        <source>Cancelled: the access points already running finish.</source>
        <translation>Abgebrochen: Die bereits laufenden Access Points werden noch fertig bearbeitet.</translation>
    </message>
    <message>
        <source>Retry Failed</source>
        <translation>Fehlgeschlagene wiederholen</translation>
    </message>
    <message>
        <source>Save Report...</source>
        <translation>Bericht speichern...</translation>
    </message>
    <message>
        <source>%1 of %2 access points ended: %3 done, %4 failed, %5 cancelled, %6 not started.</source>
        <translation>%1 von %2 Access Points sind fertig: %3 erledigt, %4 fehlgeschlagen, %5 abgebrochen, %6 nicht begonnen.</translation>
    </message>
</context>
<context>
    <name>orvan::CGuiFrontEnd</name>
    <message>
        <source>Missing or not valid in the file: %1.</source>
        <translation>In der Datei fehlend oder ungültig: %1.</translation>
    </message>
</context>
<context>
    <name>orvan::CHelpWindow</name>
    <message>
        <source> Help</source>
        <translation> Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vor</translation>
    </message>
    <message>
        <source>&lt;p&gt;The manual is not installed. It was looked for in:&lt;/p&gt;&lt;ul&gt;</source>
        <translation>&lt;p&gt;Das Handbuch ist nicht installiert. Es wurde hier gesucht:&lt;/p&gt;&lt;ul&gt;</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>orvan::CHistoryDlg</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>WEP privacy</source>
        <translation>WEP-Verschlüsselung</translation>
    </message>
    <message>
        <source>MAC access control</source>
        <translation>MAC-Zugriffskontrolle</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>Factory defaults</source>
        <translation>Werkseinstellungen</translation>
    </message>
    <message>
        <source>Firmware upgrade</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Shared settings</source>
        <translation>Gemeinsame Einstellungen</translation>
    </message>
    <message>
        <source>Restore from history</source>
        <translation>Wiederherstellung aus dem Verlauf</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>Geprüft</translation>
    </message>
    <message>
        <source>Not taken</source>
        <translation>Nicht übernommen</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Not checked</source>
        <translation>Nicht geprüft</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>No change to this access point is in the journal.</source>
        <translation>Das Journal enthält keine Änderung an diesem Access Point.</translation>
    </message>
    <message>
        <source>&amp;Changes written to this access point, newest first:</source>
        <translation>&amp;Änderungen an diesem Access Point, neueste zuerst:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Vorgang</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Read back</source>
        <translation>Zurückgelesen</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Select a change to compare what the access point held before it with what it holds now.</source>
        <translation>Wählen Sie eine Änderung, um den Stand des Access Points davor mit dem jetzigen zu vergleichen.</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Before the change</source>
        <translation>Vor der Änderung</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>The access point before the change and now</source>
        <translation>Der Access Point vor der Änderung und jetzt</translation>
    </message>
    <message>
        <source>&amp;Restore This...</source>
        <translation>Diesen Stand &amp;wiederherstellen...</translation>
    </message>
    <message>
        <source>Give the access point back what it held before the selected change</source>
        <translation>Dem Access Point zurückgeben, was er vor der gewählten Änderung hielt</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>The snapshot taken before the change at %1 cannot be compared: %2</source>
        <translation>Die Sicherung vor der Änderung um %1 kann nicht verglichen werden: %2</translation>
    </message>
    <message>
        <source>Before the change at %1 the access point held what it holds now.</source>
        <translation>Vor der Änderung um %1 hielt der Access Point, was er jetzt hält.</translation>
    </message>
    <message>
        <source>Before the change at %1 the access point held other values; the items that differ are marked.</source>
        <translation>Vor der Änderung um %1 hielt der Access Point andere Werte; die abweichenden Einträge sind markiert.</translation>
    </message>
    <message>
        <source>(secret)</source>
        <translation>(geheim)</translation>
    </message>
    <message>
        <source>(not in the snapshot)</source>
        <translation>(nicht in der Sicherung)</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>weicht ab</translation>
    </message>
</context>
<context>
    <name>orvan::CMacAccessDlg</name>
    <message>
        <source>MAC Access Control</source>
        <translation>MAC-Zugriffskontrolle</translation>
    </message>
    <message>
        <source>MAC address &amp;filter:</source>
        <translation>MAC-Adress&amp;filter:</translation>
    </message>
    <message>
        <source>Acce&amp;pted stations:</source>
        <translation>&amp;Zugelassene Stationen:</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Hi&amp;nzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Remove A&amp;ll</source>
        <translation>&amp;Alle entfernen</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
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
        <source>Import MAC Addresses</source>
        <translation>MAC-Adressen importieren</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*.*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>MAC a&amp;ddress:</source>
        <translation>MAC-A&amp;dresse:</translation>
    </message>
    <message>
        <source>Line %1: &quot;%2&quot;</source>
        <translation>Zeile %1: &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>orvan::CMainFrame</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Neue Liste</translation>
    </message>
    <message>
        <source>Empty the list of access points</source>
        <translation>Die Liste der Access Points leeren</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Clear the list</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Search again</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <source>Search the network for access points again</source>
        <translation>Das Netzwerk erneut nach Access Points durchsuchen</translation>
    </message>
    <message>
        <source>&amp;Open Access Point...</source>
        <translation>Access Point ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open the access point</source>
        <translation>Access Point öffnen</translation>
    </message>
    <message>
        <source>Open the selected access point, or one at an address you type</source>
        <translation>Den ausgewählten Access Point öffnen oder einen unter einer eingegebenen Adresse</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Access point settings</source>
        <translation>Einstellungen des Access Points</translation>
    </message>
    <message>
        <source>Show and change the settings of the opened access point</source>
        <translation>Die Einstellungen des geöffneten Access Points anzeigen und ändern</translation>
    </message>
    <message>
        <source>&amp;Firmware Upgrade...</source>
        <translation>Firm&amp;ware-Update...</translation>
    </message>
    <message>
        <source>Upgrade the firmware</source>
        <translation>Firmware aktualisieren</translation>
    </message>
    <message>
        <source>Send a new firmware image to the opened access point</source>
        <translation>Ein neues Firmware-Image an den geöffneten Access Point senden</translation>
    </message>
    <message>
        <source>&amp;MAC Access Control...</source>
        <translation>&amp;MAC-Zugriffskontrolle...</translation>
    </message>
    <message>
        <source>MAC access control</source>
        <translation>MAC-Zugriffskontrolle</translation>
    </message>
    <message>
        <source>Choose the stations the opened access point accepts</source>
        <translation>Die Stationen wählen, die der geöffnete Access Point zulässt</translation>
    </message>
    <message>
        <source>Change &amp;Password...</source>
        <translation>&amp;Kennwort ändern...</translation>
    </message>
    <message>
        <source>Change the password</source>
        <translation>Kennwort ändern</translation>
    </message>
    <message>
        <source>Give the opened access point a new password</source>
        <translation>Dem geöffneten Access Point ein neues Kennwort geben</translation>
    </message>
    <message>
        <source>&amp;Back Up Settings...</source>
        <translation>Einstellungen &amp;sichern...</translation>
    </message>
    <message>
        <source>Back up the settings</source>
        <translation>Einstellungen sichern</translation>
    </message>
    <message>
        <source>Save the settings of the opened access point to a file</source>
        <translation>Die Einstellungen des geöffneten Access Points in einer Datei speichern</translation>
    </message>
    <message>
        <source>Res&amp;tore Settings...</source>
        <translation>Einstellungen wie&amp;derherstellen...</translation>
    </message>
    <message>
        <source>Restore the settings</source>
        <translation>Einstellungen wiederherstellen</translation>
    </message>
    <message>
        <source>Write settings saved in a file back to the opened access point</source>
        <translation>In einer Datei gespeicherte Einstellungen zurück auf den geöffneten Access Point schreiben</translation>
    </message>
    <message>
        <source>Load &amp;Defaults...</source>
        <translation>Werkseinstellungen &amp;laden...</translation>
    </message>
    <message>
        <source>Load factory defaults</source>
        <translation>Werkseinstellungen laden</translation>
    </message>
    <message>
        <source>Replace every setting of the opened access point by its factory default</source>
        <translation>Alle Einstellungen des geöffneten Access Points durch die Werkseinstellungen ersetzen</translation>
    </message>
    <message>
        <source>R&amp;eset Access Point...</source>
        <translation>Access Point neu s&amp;tarten...</translation>
    </message>
    <message>
        <source>Reset the access point</source>
        <translation>Access Point neu starten</translation>
    </message>
    <message>
        <source>Restart the opened access point</source>
        <translation>Den geöffneten Access Point neu starten</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>&amp;Hilfethemen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Open the manual</source>
        <translation>Das Handbuch öffnen</translation>
    </message>
    <message>
        <source>&amp;About OrvanAP...</source>
        <translation>&amp;Über OrvanAP...</translation>
    </message>
    <message>
        <source>About OrvanAP</source>
        <translation>Über OrvanAP</translation>
    </message>
    <message>
        <source>Show the program&apos;s version</source>
        <translation>Die Version des Programms anzeigen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Access Point</source>
        <translation>A&amp;ccess Point</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Close the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Die Symbolleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop waiting for the access point (Esc)</source>
        <translation>Nicht länger auf den Access Point warten (Esc)</translation>
    </message>
    <message>
        <source>&amp;History...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>History of changes</source>
        <translation>Verlauf der Änderungen</translation>
    </message>
    <message>
        <source>List the changes written to the opened access point, compare them with it and restore one</source>
        <translation>Die Änderungen am geöffneten Access Point auflisten, mit ihm vergleichen und eine wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Apply Settings to Selected...</source>
        <translation>Einstellungen auf &amp;Auswahl anwenden...</translation>
    </message>
    <message>
        <source>Apply settings to the selected</source>
        <translation>Einstellungen auf die Auswahl anwenden</translation>
    </message>
    <message>
        <source>Write the same settings to every selected access point</source>
        <translation>Dieselben Einstellungen auf jeden ausgewählten Access Point schreiben</translation>
    </message>
    <message>
        <source>Keep a &amp;Journal of Changes</source>
        <translation>&amp;Journal der Änderungen führen</translation>
    </message>
    <message>
        <source>Save what an access point held before each change, for its history</source>
        <translation>Vor jeder Änderung sichern, was ein Access Point hielt, für seinen Verlauf</translation>
    </message>
    <message>
        <source>For&amp;get Password</source>
        <translation>Kennwort ver&amp;gessen</translation>
    </message>
    <message>
        <source>Forget the remembered password</source>
        <translation>Gespeichertes Kennwort vergessen</translation>
    </message>
    <message>
        <source>Remove the access point&apos;s password from the keyring</source>
        <translation>Das Kennwort des Access Points aus dem Schlüsselbund entfernen</translation>
    </message>
</context>
<context>
    <name>orvan::COpenAddressDlg</name>
    <message>
        <source>Open Access Point</source>
        <translation>Access Point öffnen</translation>
    </message>
    <message>
        <source>&amp;IP address of the access point:</source>
        <translation>&amp;IP-Adresse des Access Points:</translation>
    </message>
    <message>
        <source>Part %1 of the address must be from %2 to %3.</source>
        <translation>Teil %1 der Adresse muss zwischen %2 und %3 liegen.</translation>
    </message>
</context>
<context>
    <name>orvan::COrvanAPApp</name>
    <message>
        <source>orvanap: the picture could not be saved to %1</source>
        <translation>orvanap: Das Bild konnte nicht in %1 gespeichert werden</translation>
    </message>
</context>
<context>
    <name>orvan::COrvanAPView</name>
    <message>
        <source>Back Up Access Point Settings</source>
        <translation>Einstellungen des Access Points sichern</translation>
    </message>
    <message>
        <source>Restore Access Point Settings</source>
        <translation>Einstellungen des Access Points wiederherstellen</translation>
    </message>
    <message>
        <source>Firmware images (*.rom);;All files (*)</source>
        <translation>Firmware-Images (*.rom);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Back Up Access Point Settings to a Folder</source>
        <translation>Einstellungen der Access Points in einem Ordner sichern</translation>
    </message>
    <message>
        <source>Back Up Access Points</source>
        <translation>Access Points sichern</translation>
    </message>
    <message>
        <source>Restore Access Point Settings from a Folder</source>
        <translation>Einstellungen der Access Points aus einem Ordner wiederherstellen</translation>
    </message>
    <message>
        <source>Restore Access Points</source>
        <translation>Access Points wiederherstellen</translation>
    </message>
    <message>
        <source>Restart the %1 selected access points? Their wireless clients lose the connection while they restart.</source>
        <translation>Die %1 ausgewählten Access Points neu starten? Ihre Stationen verlieren während des Neustarts die Verbindung.</translation>
    </message>
    <message>
        <source>Restart Access Points</source>
        <translation>Access Points neu starten</translation>
    </message>
    <message>
        <source>Choose Firmware Image</source>
        <translation>Firmware-Image auswählen</translation>
    </message>
    <message>
        <source>Upgrade Access Points</source>
        <translation>Firmware der Access Points aktualisieren</translation>
    </message>
    <message>
        <source>Cancelled before it started: nothing was sent.</source>
        <translation>Vor dem Beginn abgebrochen: Nichts wurde gesendet.</translation>
    </message>
    <message>
        <source>Restored from %1; the access point restarts.</source>
        <translation>Aus %1 wiederhergestellt; der Access Point startet neu.</translation>
    </message>
    <message>
        <source>Saved to %1.</source>
        <translation>In %1 gespeichert.</translation>
    </message>
    <message>
        <source>The access point restarts.</source>
        <translation>Der Access Point startet neu.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist, nor does the folder it would be made in. Nothing was written.</source>
        <translation>Der Ordner %1 existiert nicht, ebenso wenig der Ordner, in dem er angelegt würde. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Nothing was written.</source>
        <translation>%1 ist kein Ordner. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made (%2). Nothing was written.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden (%2). Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>Restore the %1 selected access points from the backup files in %2?</source>
        <translation>Die %1 ausgewählten Access Points aus den Sicherungsdateien in %2 wiederherstellen?</translation>
    </message>
    <message>
        <source>Restore %1 of the %2 selected access points from the backup files in %3?</source>
        <translation>%1 der %2 ausgewählten Access Points aus den Sicherungsdateien in %3 wiederherstellen?</translation>
    </message>
    <message>
        <source>Their settings, MAC access control and password are replaced by those of the files, and each restarts.</source>
        <translation>Ihre Einstellungen, MAC-Zugriffskontrolle und Kennwörter werden durch die der Dateien ersetzt, und jeder startet neu.</translation>
    </message>
    <message>
        <source>Access points without a backup file there, left alone: %1.</source>
        <translation>Access Points ohne Sicherungsdatei dort, die unverändert bleiben: %1.</translation>
    </message>
    <message>
        <source>Send firmware %1 to the %2 selected access points?</source>
        <translation>Firmware %1 an die %2 ausgewählten Access Points senden?</translation>
    </message>
    <message>
        <source>Send firmware %1 to %2 of the %3 selected access points?</source>
        <translation>Firmware %1 an %2 der %3 ausgewählten Access Points senden?</translation>
    </message>
    <message>
        <source>Each restarts with the new firmware.</source>
        <translation>Jeder startet mit der neuen Firmware neu.</translation>
    </message>
    <message>
        <source>Access points that run it already, left alone: %1.</source>
        <translation>Access Points, die bereits damit laufen und unverändert bleiben: %1.</translation>
    </message>
    <message>
        <source>These run newer firmware and would get the older one: %1.</source>
        <translation>Diese laufen mit neuerer Firmware und bekämen die ältere: %1.</translation>
    </message>
    <message>
        <source>Firmware %1 has no password and no MAC access control: after the downgrade they answer anyone, and their password and MAC access control are gone.</source>
        <translation>Firmware %1 hat kein Kennwort und keine MAC-Zugriffskontrolle: Nach dem Downgrade antworten sie jedem, und ihr Kennwort und ihre MAC-Zugriffskontrolle sind fort.</translation>
    </message>
    <message>
        <source>The selected access points run firmware %1 already: nothing is sent.</source>
        <translation>Die ausgewählten Access Points laufen bereits mit Firmware %1: Es wird nichts gesendet.</translation>
    </message>
    <message>
        <source>Configuration Files (*.cfg *.txt);;All Files (*.*)</source>
        <translation>Konfigurationsdateien (*.cfg *.txt);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Left alone: the folder holds no backup file for its MAC address %1.</source>
        <translation>Nicht bearbeitet: Der Ordner enthält keine Sicherungsdatei für seine MAC-Adresse %1.</translation>
    </message>
    <message>
        <source>Left alone: several files in the folder name its MAC address %1 (%2); none of them was used.</source>
        <translation>Nicht bearbeitet: Mehrere Dateien im Ordner nennen seine MAC-Adresse %1 (%2); keine davon wurde verwendet.</translation>
    </message>
    <message>
        <source>Left alone: its MAC address %1 answers at %2 too.</source>
        <translation>Nicht bearbeitet: Seine MAC-Adresse %1 antwortet auch unter %2.</translation>
    </message>
    <message>
        <source>Left alone: it reports the MAC address %1, but the list shows %2 for it.</source>
        <translation>Nicht bearbeitet: Er meldet die MAC-Adresse %1, die Liste zeigt aber %2 für ihn.</translation>
    </message>
    <message>
        <source>Left alone: its MAC address could not be read.</source>
        <translation>Nicht bearbeitet: Seine MAC-Adresse konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Planned; nothing sent.</source>
        <translation>Geplant; nichts gesendet.</translation>
    </message>
    <message>
        <source>The settings were written; the access point restarts.</source>
        <translation>Die Einstellungen wurden geschrieben; der Access Point startet neu.</translation>
    </message>
    <message>
        <source>It holds these settings already: nothing was written.</source>
        <translation>Er hat diese Einstellungen bereits: nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Apply Settings to Access Points</source>
        <translation>Einstellungen auf Access Points anwenden</translation>
    </message>
    <message>
        <source>No plan could be made.</source>
        <translation>Es konnte kein Plan erstellt werden.</translation>
    </message>
    <message>
        <source>Left alone: its file %1 is not used: %2.</source>
        <translation>Nicht angetastet: seine Datei %1 wird nicht verwendet: %2.</translation>
    </message>
    <message>
        <source>No access point is open.</source>
        <translation>Kein Access Point ist geöffnet.</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;JSON files (*.json)</source>
        <translation>CSV-Dateien (*.csv);;JSON-Dateien (*.json)</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2.</source>
        <translation>Der Bericht konnte nicht in %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Configuration Files (*.cfg *.txt)</source>
        <translation>Konfigurationsdateien (*.cfg *.txt)</translation>
    </message>
    <message>
        <source>The privacy settings of %1 were written.</source>
        <translation>Die Verschlüsselungseinstellungen von %1 wurden geschrieben.</translation>
    </message>
    <message>
        <source>The password of the %1 selected access points (one for all of them):</source>
        <translation>Das Kennwort der %1 ausgewählten Access Points (eines für alle):</translation>
    </message>
    <message>
        <source>The password of %1 of the %2 selected access points (those whose firmware has one; one for all of them):</source>
        <translation>Das Kennwort von %1 der %2 ausgewählten Access Points (derer, deren Firmware eines hat; eines für alle):</translation>
    </message>
    <message>
        <source>Sending the image: %1%</source>
        <translation>Image wird gesendet: %1%</translation>
    </message>
    <message>
        <source>The password of %1 of the %2 selected access points (one for all of them; the others&apos; passwords are remembered or not needed):</source>
        <translation>Das Kennwort von %1 der %2 ausgewählten Access Points (eines für alle; die Kennwörter der übrigen sind gespeichert oder nicht nötig):</translation>
    </message>
</context>
<context>
    <name>orvan::CPasswordDlg</name>
    <message>
        <source>&amp;New password:</source>
        <translation>&amp;Neues Kennwort:</translation>
    </message>
    <message>
        <source>&amp;Confirm new password:</source>
        <translation>Neues Kennwort &amp;bestätigen:</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>orvan::CPasswordPromptDlg</name>
    <message>
        <source>Access Point Password</source>
        <translation>Kennwort des Access Points</translation>
    </message>
    <message>
        <source>This access point is protected by a password.</source>
        <translation>Dieser Access Point ist durch ein Kennwort geschützt.</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Kennwort:</translation>
    </message>
    <message>
        <source>&amp;Remember in the keyring</source>
        <translation>Im Schlüsselbund &amp;speichern</translation>
    </message>
</context>
<context>
    <name>orvan::CPlanReviewDlg</name>
    <message>
        <source>Review Changes</source>
        <translation>Änderungen prüfen</translation>
    </message>
    <message>
        <source>These changes will be written to %1 of the %2 selected access points:</source>
        <translation>Diese Änderungen werden auf %1 der %2 ausgewählten Access Points geschrieben:</translation>
    </message>
    <message>
        <source>Nothing will change on the selected access points.</source>
        <translation>Auf den ausgewählten Access Points ändert sich nichts.</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Bisher</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation>Access Point</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>&amp;Show values that stay as they are</source>
        <translation>&amp;Unveränderte Werte zeigen</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>(hidden)</source>
        <translation>(verborgen)</translation>
    </message>
</context>
<context>
    <name>orvan::CPrivacyDlg</name>
    <message>
        <source>Privacy (WEP)</source>
        <translation>Verschlüsselung (WEP)</translation>
    </message>
    <message>
        <source>&amp;WEP:</source>
        <translation>&amp;WEP:</translation>
    </message>
    <message>
        <source>&amp;Default key:</source>
        <translation>&amp;Standardschlüssel:</translation>
    </message>
    <message>
        <source>Keys from a &amp;pass phrase</source>
        <translation>Schlüssel aus einer &amp;Passphrase</translation>
    </message>
    <message>
        <source>Pass ph&amp;rase:</source>
        <translation>Passph&amp;rase:</translation>
    </message>
    <message>
        <source>&amp;Manual key entry</source>
        <translation>&amp;Manuelle Schlüsseleingabe</translation>
    </message>
    <message>
        <source>Key &amp;%1:</source>
        <translation>Schlüssel &amp;%1:</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Übernehmen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>orvan::CUpgradeDlg</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Access point:</source>
        <translation>Access Point:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>Image &amp;file:</source>
        <translation>Image-Da&amp;tei:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>Gesendet:</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Choose Firmware Image</source>
        <translation>Firmware-Image wählen</translation>
    </message>
    <message>
        <source>Current firmware:</source>
        <translation>Aktuelle Firmware:</translation>
    </message>
    <message>
        <source>Image firmware:</source>
        <translation>Firmware im Image:</translation>
    </message>
    <message>
        <source>Firmware images (*.rom);;All files (*)</source>
        <translation>Firmware-Images (*.rom);;Alle Dateien (*)</translation>
    </message>
</context>
</TS>
