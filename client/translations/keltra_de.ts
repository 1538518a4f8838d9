<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>Installation is not valid!</source>
        <translation>Die Installation ist ungültig!</translation>
    </message>
    <message>
        <source>Cannot find usable network interfaces!</source>
        <translation>Keine nutzbaren Netzwerkschnittstellen gefunden!</translation>
    </message>
    <message>
        <source>Settings are not writeable! Check config file!</source>
        <translation>Die Einstellungen sind nicht beschreibbar! Bitte die Konfigurationsdatei prüfen!</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>will be keep running in background</source>
        <translation>läuft im Hintergrund weiter</translation>
    </message>
    <message>
        <source>Internet blocked because %1 (%2, server %3)</source>
        <translation>Internet gesperrt, weil %1 (%2, Server %3)</translation>
    </message>
    <message>
        <source>Disconnect first: restoring the network would undo the protection of the connection.</source>
        <translation>Trennen Sie zuerst die Verbindung: Das Wiederherstellen des Netzwerks würde den Schutz der Verbindung aufheben.</translation>
    </message>
    <message>
        <source>The protection is still being changed. Try again in a moment.</source>
        <translation>Der Schutz wird gerade noch geändert. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Restore my network</source>
        <translation>Mein Netzwerk wiederherstellen</translation>
    </message>
    <message>
        <source>Restoring the network is already running.</source>
        <translation>Das Netzwerk wird bereits wiederhergestellt.</translation>
    </message>
    <message>
        <source>Your network is in order.</source>
        <translation>Ihr Netzwerk ist in Ordnung.</translation>
    </message>
    <message>
        <source>Some of your network could not be restored.</source>
        <translation>Ein Teil Ihres Netzwerks konnte nicht wiederhergestellt werden.</translation>
    </message>
</context>
<context>
    <name>ClassicTheme</name>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Header background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Header active color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Textfield border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings header background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button background color (pressed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button text color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Button text color (pressed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grey label opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small grey label opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combobox uses listView theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separator color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton color (selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch background color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch indicator color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch indicator color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab font color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab color (non selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab color (selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings button background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings button background color (pressed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings button icon color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings button text color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings button text color (pressed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circles color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (connected state, color 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (connected state, color 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (connected state, color 3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (disconnected state, color 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (disconnected state, color 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (disconnected state, color 3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN switch background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN switch label color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration label color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer label color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background image (400x650)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logo image (400x50)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show logs</source>
        <translation type="unfinished">Protokolle anzeigen</translation>
    </message>
    <message>
        <source>Use dark style</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionState</name>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Vorbereitung</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Trenne...</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Verbinde erneut...</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>CriticalMessageWindow</name>
    <message>
        <source>Critical error, exiting (Click &apos;Show logs&apos; for details).</source>
        <translation>Kritischer Fehler, das Programm wird beendet (Details unter „Protokolle anzeigen“).</translation>
    </message>
    <message>
        <source>Show logs</source>
        <translation>Protokolle anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Installation</name>
    <message>
        <source>Couldn&apos;t detect any system tray on this system.</source>
        <translation>Auf diesem System wurde kein Infobereich gefunden.</translation>
    </message>
</context>
<context>
    <name>LeakSelfTest</name>
    <message>
        <source>no answer from the server</source>
        <translation>keine Antwort vom Server</translation>
    </message>
    <message>
        <source>the address without VPN is not known</source>
        <translation>die Adresse ohne VPN ist nicht bekannt</translation>
    </message>
    <message>
        <source>no DNS server to expect</source>
        <translation>kein erwarteter DNS-Server bekannt</translation>
    </message>
    <message>
        <source>the answering server did not tell who it is</source>
        <translation>der antwortende Server gab sich nicht zu erkennen</translation>
    </message>
    <message>
        <source>the block is not in force</source>
        <translation>die Sperre ist nicht aktiv</translation>
    </message>
    <message>
        <source>the kill switch tool did not tell</source>
        <translation>das Kill-Switch-Werkzeug gab keine Auskunft</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>keine Antwort in der Zeit</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft…</translation>
    </message>
    <message>
        <source>Protected</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <source>Leak found: %1</source>
        <translation>Leck gefunden: %1</translation>
    </message>
    <message>
        <source>Could not check</source>
        <translation>Prüfung nicht möglich</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>IPv6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill Switch</translation>
    </message>
    <message>
        <source>Leak found</source>
        <translation>Leck gefunden</translation>
    </message>
    <message>
        <source>Not checked (switched off)</source>
        <translation>Nicht geprüft (ausgeschaltet)</translation>
    </message>
</context>
<context>
    <name>Location</name>
    <message>
        <source>Not set</source>
        <translation>Nicht gesetzt</translation>
    </message>
</context>
<context>
    <name>ModernTheme</name>
    <message>
        <source>App background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accent color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accent background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray color 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray color 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gray color 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary font color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grey label color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address title color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address title font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Figure title font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Figure font size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NavigationButton background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SearchTextField background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RadioButton color (selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MenuItemSwitch background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MenuItemSwitch background color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MenuItemSwitch indicator color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MenuItemSwitch indicator color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch background color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch indicator color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch indicator color (checked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab font color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab color (non selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab color (selected)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (disconnected state, color 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (disconnected state, color 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (connected state, color 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (connected state, color 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button (color 3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPN button shows Switch ON/OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background image (540x812)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logo image (400x50)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkPortsListModel</name>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>NetworkRestorer</name>
    <message>
        <source>the background service did not answer</source>
        <translation>der Hintergrunddienst hat nicht geantwortet</translation>
    </message>
    <message>
        <source>Restoring the network is already running.</source>
        <translation>Das Netzwerk wird bereits wiederhergestellt.</translation>
    </message>
    <message>
        <source>The background service does not answer, so the network cannot be restored now.</source>
        <translation>Der Hintergrunddienst antwortet nicht, daher kann das Netzwerk jetzt nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>OpenVPN</source>
        <translation>OpenVPN</translation>
    </message>
    <message>
        <source>the leftover openvpn was ended</source>
        <translation>das zurückgebliebene openvpn wurde beendet</translation>
    </message>
    <message>
        <source>an openvpn that this program did not start still runs</source>
        <translation>ein openvpn, das dieses Programm nicht gestartet hat, läuft weiter</translation>
    </message>
    <message>
        <source>WireGuard tunnel</source>
        <translation>WireGuard-Tunnel</translation>
    </message>
    <message>
        <source>a leftover tunnel configuration was removed</source>
        <translation>eine zurückgebliebene Tunnelkonfiguration wurde entfernt</translation>
    </message>
    <message>
        <source>the tunnel service runs, but its configuration is gone</source>
        <translation>der Tunneldienst läuft, aber seine Konfiguration fehlt</translation>
    </message>
    <message>
        <source>the leftover tunnel was removed</source>
        <translation>der zurückgebliebene Tunnel wurde entfernt</translation>
    </message>
    <message>
        <source>the tunnel service ended with code %1</source>
        <translation>der Tunneldienst endete mit Code %1</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>DNS proxy</source>
        <translation>DNS-Proxy</translation>
    </message>
    <message>
        <source>the DNS helper ended with code %1</source>
        <translation>das DNS-Hilfsprogramm endete mit Code %1</translation>
    </message>
    <message>
        <source>still in place after the DNS helper ran</source>
        <translation>nach dem DNS-Hilfsprogramm noch vorhanden</translation>
    </message>
    <message>
        <source>the user&apos;s DNS servers are back</source>
        <translation>Ihre eigenen DNS-Server sind wieder eingestellt</translation>
    </message>
    <message>
        <source>the DNS proxy was stopped</source>
        <translation>der DNS-Proxy wurde beendet</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Kill Switch</translation>
    </message>
    <message>
        <source>the kill switch tool could not tell, code %1</source>
        <translation>das Kill-Switch-Programm konnte es nicht feststellen, Code %1</translation>
    </message>
    <message>
        <source>the traffic block was lifted</source>
        <translation>die Sperre des Datenverkehrs wurde aufgehoben</translation>
    </message>
    <message>
        <source>the kill switch tool ended with code %1</source>
        <translation>das Kill-Switch-Programm endete mit Code %1</translation>
    </message>
    <message>
        <source>the program could not be started (%1)</source>
        <translation>das Programm konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>the background service refused: %1</source>
        <translation>der Hintergrunddienst lehnte ab: %1</translation>
    </message>
</context>
<context>
    <name>NewVersionNotificationWindow</name>
    <message>
        <source>New version found.
Do you want to update to version %1?</source>
        <translation>Neue Version gefunden.
Möchten Sie auf Version %1 aktualisieren?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>OpenVpnClient</name>
    <message>
        <source>OpenVPN server is empty!</source>
        <translation>Kein OpenVPN-Server angegeben!</translation>
    </message>
    <message>
        <source>Error: Wrong Username/Password</source>
        <translation>Fehler: Falscher Benutzername oder falsches Passwort</translation>
    </message>
</context>
<context>
    <name>RestoreNetworkCommand</name>
    <message>
        <source>The client is running. Use &quot;Restore my network&quot; in its menu, or quit it first.</source>
        <translation>Der Client läuft. Verwenden Sie „Mein Netzwerk wiederherstellen“ in seinem Menü oder beenden Sie ihn zuerst.</translation>
    </message>
    <message>
        <source>The background service does not answer, so the network cannot be restored now.</source>
        <translation>Der Hintergrunddienst antwortet nicht, daher kann das Netzwerk jetzt nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Your network is restored.</source>
        <translation>Ihr Netzwerk ist wiederhergestellt.</translation>
    </message>
    <message>
        <source>Your network is in order.</source>
        <translation>Ihr Netzwerk ist in Ordnung.</translation>
    </message>
</context>
<context>
    <name>RestoreReport</name>
    <message>
        <source>nothing to do</source>
        <translation>nichts zu tun</translation>
    </message>
    <message>
        <source>found and repaired</source>
        <translation>gefunden und behoben</translation>
    </message>
    <message>
        <source>found, left alone</source>
        <translation>gefunden, unverändert gelassen</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>ServerListModel</name>
    <message>
        <source>Favorite Servers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Servers</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Not selected</source>
        <translation>Nicht ausgewählt</translation>
    </message>
</context>
<context>
    <name>SpeedInfo</name>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>GiB</translation>
    </message>
    <message>
        <source>TiB</source>
        <translation>TiB</translation>
    </message>
</context>
<context>
    <name>SplitTunnelingRules</name>
    <message>
        <source>Enter a range by its first address, such as 10.0.0.0/24</source>
        <translation>Einen Bereich mit seiner ersten Adresse eingeben, etwa 10.0.0.0/24</translation>
    </message>
    <message>
        <source>Enter an address such as 10.0.0.1 or a range such as 10.0.0.0/24</source>
        <translation>Eine Adresse wie 10.0.0.1 oder einen Bereich wie 10.0.0.0/24 eingeben</translation>
    </message>
    <message>
        <source>This would disable the tunnel: it covers the VPN server or the tunnel&apos;s network</source>
        <translation>Das würde den Tunnel außer Kraft setzen: Es umfasst den VPN-Server oder das Netz des Tunnels</translation>
    </message>
    <message>
        <source>The list already holds this address</source>
        <translation>Die Liste enthält diese Adresse bereits</translation>
    </message>
    <message>
        <source>The list holds at most %1 entries</source>
        <translation>Die Liste fasst höchstens %1 Einträge</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Restore my network</source>
        <translation>Mein Netzwerk wiederherstellen</translation>
    </message>
</context>
<context>
    <name>ThreatLogModel</name>
    <message>
        <source>&quot;%1&quot; is not a domain name, so it cannot be allowed.</source>
        <translation>„%1“ ist kein Domainname und kann daher nicht zugelassen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be put on the allow list.</source>
        <translation>„%1“ konnte nicht auf die Liste der zugelassenen Namen gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>VpnClient</name>
    <message>
        <source>Can&apos;t start communication server!</source>
        <translation>Der Kommunikationsserver kann nicht gestartet werden!</translation>
    </message>
    <message>
        <source>The VPN program could not be started (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VpnConnectionInfo</name>
    <message>
        <source>Username or password is empty!</source>
        <translation>Benutzername oder Passwort ist leer!</translation>
    </message>
    <message>
        <source>VPN server IP is empty!</source>
        <translation>Die IP-Adresse des VPN-Servers fehlt!</translation>
    </message>
    <message>
        <source>VPN server IP is not valid!</source>
        <translation>Die IP-Adresse des VPN-Servers ist ungültig!</translation>
    </message>
    <message>
        <source>Best in</source>
        <translation>Am schnellsten in</translation>
    </message>
</context>
<context>
    <name>VpnCore</name>
    <message>
        <source>Updating...</source>
        <translation>Wird aktualisiert...</translation>
    </message>
    <message>
        <source>There are no ports for this connection</source>
        <translation>Für diese Verbindung gibt es keine Ports</translation>
    </message>
    <message>
        <source>The kill switch could not be enabled</source>
        <translation>Der Kill Switch konnte nicht eingeschaltet werden</translation>
    </message>
    <message>
        <source>Auto reconnection</source>
        <translation>Automatische Wiederverbindung</translation>
    </message>
    <message>
        <source>Your current IP</source>
        <translation>Ihre aktuelle IP</translation>
    </message>
    <message>
        <source>the connection failed</source>
        <translation>die Verbindung fehlschlug</translation>
    </message>
    <message>
        <source>the connection ended unexpectedly</source>
        <translation>die Verbindung unerwartet endete</translation>
    </message>
    <message>
        <source>the VPN program stopped four times in a row</source>
        <translation>das VPN-Programm viermal hintereinander abbrach</translation>
    </message>
</context>
<context>
    <name>WireGuardClient</name>
    <message>
        <source>Server name is empty!</source>
        <translation>Kein Servername angegeben!</translation>
    </message>
</context>
</TS>
