<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConnectButton</name>
    <message>
        <location filename="../modern/ConnectButton.qml" line="14"/>
        <source>Switch OFF</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <location filename="../modern/ConnectButton.qml" line="14"/>
        <source>Switch ON</source>
        <translation>Einschalten</translation>
    </message>
</context>
<context>
    <name>InternetBlocked</name>
    <message>
        <location filename="../shared/InternetBlocked.js" line="12"/>
        <source>Internet blocked because %1.</source>
        <translation>Internet gesperrt, weil %1.</translation>
    </message>
    <message>
        <location filename="../shared/InternetBlocked.js" line="14"/>
        <source>Since %1, server %2.</source>
        <translation>Seit %1, Server %2.</translation>
    </message>
    <message>
        <location filename="../shared/InternetBlocked.js" line="15"/>
        <source>Since %1.</source>
        <translation>Seit %1.</translation>
    </message>
</context>
<context>
    <name>InternetBlockedPanel</name>
    <message>
        <source>Internet blocked</source>
        <translation type="vanished">Internet gesperrt</translation>
    </message>
    <message>
        <source>The kill switch keeps everything from leaving outside the VPN.</source>
        <translation type="vanished">Der Kill Switch hält allen Verkehr außerhalb des VPN zurück.</translation>
    </message>
    <message>
        <location filename="../modern/InternetBlockedPanel.qml" line="44"/>
        <source>Restore Internet</source>
        <translation>Internet freigeben</translation>
    </message>
    <message>
        <location filename="../modern/InternetBlockedPanel.qml" line="45"/>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
</context>
<context>
    <name>LocationCard</name>
    <message>
        <location filename="../modern/LocationCard.qml" line="15"/>
        <source>Location: %1</source>
        <translation>Standort: %1</translation>
    </message>
    <message>
        <location filename="../modern/LocationCard.qml" line="29"/>
        <source>Not selected</source>
        <translation>Nicht gewählt</translation>
    </message>
</context>
<context>
    <name>LogWindow</name>
    <message>
        <location filename="../modern/LogWindow.qml" line="10"/>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <location filename="../modern/LogWindow.qml" line="27"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location filename="../modern/LogWindow.qml" line="28"/>
        <source>Autoscroll</source>
        <translation>Automatisch scrollen</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <location filename="../modern/LoginPage.qml" line="24"/>
        <source>The username or password is not correct</source>
        <translation>Benutzername oder Passwort ist nicht korrekt</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="48"/>
        <source>The server did not answer. Please try again.</source>
        <translation>Der Server hat nicht geantwortet. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="104"/>
        <source>Login to your account</source>
        <translation>Bei Ihrem Konto anmelden</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="113"/>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="114"/>
        <source>Your user name</source>
        <translation>Ihr Benutzername</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="122"/>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="123"/>
        <source>Your password</source>
        <translation>Ihr Passwort</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="134"/>
        <source>Remember me</source>
        <translation>Angemeldet bleiben</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="140"/>
        <source>Forgot password</source>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="160"/>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="168"/>
        <source>No account?</source>
        <translation>Kein Konto?</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="171"/>
        <source>Sign up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <location filename="../modern/LoginPage.qml" line="188"/>
        <source>Logging in</source>
        <translation>Anmeldung läuft</translation>
    </message>
</context>
<context>
    <name>MenuPanel</name>
    <message>
        <location filename="../modern/MenuPanel.qml" line="32"/>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="37"/>
        <source>Show menu texts</source>
        <translation>Menütexte zeigen</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="37"/>
        <source>Show icons only</source>
        <translation>Nur Symbole zeigen</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="41"/>
        <source>Server list</source>
        <translation>Serverliste</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="42"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="44"/>
        <source>Dark mode</source>
        <translation>Dunkler Modus</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="49"/>
        <source>Wide screen</source>
        <translation>Breitbild</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="54"/>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="55"/>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="56"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../modern/MenuPanel.qml" line="58"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Threat log</source>
        <translation>Bedrohungsprotokoll</translation>
    </message>
</context>
<context>
    <name>NAboutDialog</name>
    <message>
        <location filename="../modern/NAboutDialog.qml" line="6"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../modern/NAboutDialog.qml" line="13"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../modern/NAboutDialog.qml" line="16"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NAccountDialog</name>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="7"/>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="22"/>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="23"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="24"/>
        <source>Updated</source>
        <translation>Aktualisiert</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="25"/>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="35"/>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <location filename="../modern/NAccountDialog.qml" line="36"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NAddIpAddressDialog</name>
    <message>
        <location filename="../modern/NAddIpAddressDialog.qml" line="9"/>
        <source>Add IP address</source>
        <translation>IP-Adresse hinzufügen</translation>
    </message>
    <message>
        <location filename="../modern/NAddIpAddressDialog.qml" line="28"/>
        <source>Enter an IP address</source>
        <translation>IP-Adresse eingeben</translation>
    </message>
    <message>
        <location filename="../modern/NAddIpAddressDialog.qml" line="35"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../modern/NAddIpAddressDialog.qml" line="36"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
</context>
<context>
    <name>NBugReportDialog</name>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="10"/>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="48"/>
        <location filename="../modern/NBugReportDialog.qml" line="53"/>
        <source>I would like to</source>
        <translation>Ich möchte</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="54"/>
        <source>Report a bug</source>
        <translation>Einen Fehler melden</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="54"/>
        <source>Send a suggestion</source>
        <translation>Einen Vorschlag senden</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="61"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="68"/>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="71"/>
        <source>Enter an e-mail address such as name@example.com</source>
        <translation>E-Mail-Adresse wie name@example.com eingeben</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="76"/>
        <location filename="../modern/NBugReportDialog.qml" line="89"/>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="87"/>
        <source>What happened, and what did you expect?</source>
        <translation>Was ist passiert, und was haben Sie erwartet?</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="100"/>
        <source>Attach logs</source>
        <translation>Protokolle anhängen</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="109"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="110"/>
        <source>Sending…</source>
        <translation>Wird gesendet…</translation>
    </message>
    <message>
        <location filename="../modern/NBugReportDialog.qml" line="110"/>
        <source>Submit</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>NKillSwitchEventDialog</name>
    <message>
        <location filename="../modern/NKillSwitchEventDialog.qml" line="8"/>
        <source>Killswitch event</source>
        <translation>Kill-Switch-Ereignis</translation>
    </message>
    <message>
        <location filename="../modern/NKillSwitchEventDialog.qml" line="13"/>
        <source>Connection to Internet is blocked</source>
        <translation>Die Verbindung zum Internet ist gesperrt</translation>
    </message>
    <message>
        <location filename="../modern/NKillSwitchEventDialog.qml" line="15"/>
        <source>Restore connection</source>
        <translation>Verbindung wiederherstellen</translation>
    </message>
</context>
<context>
    <name>NLeakChecksDialog</name>
    <message>
        <location filename="../modern/NLeakChecksDialog.qml" line="11"/>
        <source>Protection check</source>
        <translation>Schutzprüfung</translation>
    </message>
    <message>
        <location filename="../modern/NLeakChecksDialog.qml" line="16"/>
        <source>After each connection the client checks that nothing leaves past the tunnel.</source>
        <translation>Nach jeder Verbindung prüft das Programm, dass nichts am Tunnel vorbei nach außen geht.</translation>
    </message>
    <message>
        <location filename="../modern/NLeakChecksDialog.qml" line="52"/>
        <source>Check again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <location filename="../modern/NLeakChecksDialog.qml" line="53"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NSplitTunnelingDialog</name>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="10"/>
        <source>Split Tunneling</source>
        <translation>Split Tunneling</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="14"/>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="16"/>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="55"/>
        <source>No items to display</source>
        <translation>Keine Einträge vorhanden</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="61"/>
        <source>Add address</source>
        <translation>Adresse hinzufügen</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="62"/>
        <source>Add app</source>
        <translation>App hinzufügen</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="68"/>
        <source>Apps cannot be added: traffic is split by address only.</source>
        <translation>Apps lassen sich nicht hinzufügen: Der Verkehr wird nur nach Adresse aufgeteilt.</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="44"/>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="75"/>
        <source>The VPN reconnects to apply a change to this list.</source>
        <translation>Das VPN verbindet sich neu, um eine Änderung dieser Liste anzuwenden.</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="76"/>
        <source>The list applies when the VPN connects.</source>
        <translation>Die Liste gilt ab der nächsten VPN-Verbindung.</translation>
    </message>
    <message>
        <location filename="../modern/NSplitTunnelingDialog.qml" line="78"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NThreatSecuredDialog</name>
    <message>
        <location filename="../modern/NThreatSecuredDialog.qml" line="8"/>
        <source>Threat secured</source>
        <translation>Bedrohung abgewehrt</translation>
    </message>
    <message>
        <location filename="../modern/NThreatSecuredDialog.qml" line="18"/>
        <source>We’ve safely aborted connection on</source>
        <translation>Wir haben die Verbindung zu</translation>
    </message>
    <message>
        <location filename="../modern/NThreatSecuredDialog.qml" line="18"/>
        <source>because it was infected</source>
        <translation>sicher abgebrochen, da sie infiziert war</translation>
    </message>
    <message>
        <location filename="../modern/NThreatSecuredDialog.qml" line="21"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Zulassen</translation>
    </message>
</context>
<context>
    <name>PageHeader</name>
    <message>
        <location filename="../modern/PageHeader.qml" line="18"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>ProtectionBadge</name>
    <message>
        <location filename="../modern/ProtectionBadge.qml" line="25"/>
        <source>Protection check: %1</source>
        <translation>Schutzprüfung: %1</translation>
    </message>
    <message>
        <location filename="../modern/ProtectionBadge.qml" line="26"/>
        <source>Shows each check</source>
        <translation>Zeigt jede Prüfung</translation>
    </message>
</context>
<context>
    <name>ServerListPage</name>
    <message>
        <location filename="../modern/ServerListPage.qml" line="59"/>
        <source>Server list</source>
        <translation>Serverliste</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="67"/>
        <source>Search location</source>
        <translation>Standort suchen</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="80"/>
        <source>Recommended</source>
        <translation>Empfohlen</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="81"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="82"/>
        <source>Recent</source>
        <translation>Zuletzt</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="123"/>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <location filename="../modern/ServerListPage.qml" line="141"/>
        <source>No items to display</source>
        <translation>Keine Einträge vorhanden</translation>
    </message>
</context>
<context>
    <name>ServerRow</name>
    <message>
        <location filename="../modern/ServerRow.qml" line="59"/>
        <source>Fastest server in %1</source>
        <translation>Schnellster Server in %1</translation>
    </message>
    <message>
        <location filename="../modern/ServerRow.qml" line="66"/>
        <source>Remove from favourites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <location filename="../modern/ServerRow.qml" line="66"/>
        <source>Add to favourites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
</context>
<context>
    <name>SettingsConnection</name>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="43"/>
        <source>Enter an address such as 9.9.9.9</source>
        <translation>Adresse wie 9.9.9.9 eingeben</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="50"/>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="52"/>
        <source>OpenVPN (UDP)</source>
        <translation>OpenVPN (UDP)</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="53"/>
        <source>OpenVPN (TCP)</source>
        <translation>OpenVPN (TCP)</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="55"/>
        <source>Stealth</source>
        <translation>Stealth</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="56"/>
        <source>Looks like web traffic on port 443</source>
        <translation>Wirkt wie Webverkehr auf Port 443</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="62"/>
        <source>Fast, modern, secure VPN channel</source>
        <translation>Schneller, moderner, sicherer VPN-Kanal</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="67"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="71"/>
        <source>UDP port</source>
        <translation>UDP-Port</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="79"/>
        <source>TCP port</source>
        <translation>TCP-Port</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="87"/>
        <location filename="../modern/SettingsConnection.qml" line="89"/>
        <source>IPv6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="88"/>
        <source>Off keeps IPv6 traffic from leaking past the tunnel</source>
        <translation>Aus verhindert, dass IPv6-Verkehr am Tunnel vorbeifließt</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="96"/>
        <source>Changes apply at the next connection.</source>
        <translation>Änderungen gelten ab der nächsten Verbindung.</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="101"/>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="103"/>
        <source>Obtain automatically</source>
        <translation>Automatisch beziehen</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="104"/>
        <source>Use custom addresses</source>
        <translation>Eigene Adressen verwenden</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="108"/>
        <source>Threat protection</source>
        <translation>Bedrohungsschutz</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="109"/>
        <source>Blocks known malicious domains</source>
        <translation>Sperrt bekannte schädliche Domains</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="122"/>
        <source>Preferred DNS server</source>
        <translation>Bevorzugter DNS-Server</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="132"/>
        <source>Alternate DNS server</source>
        <translation>Alternativer DNS-Server</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="141"/>
        <location filename="../modern/SettingsConnection.qml" line="143"/>
        <source>Split tunnelling</source>
        <translation>Split Tunneling</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="144"/>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="144"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../modern/SettingsConnection.qml" line="145"/>
        <source>Configure</source>
        <translation>Einrichten</translation>
    </message>
</context>
<context>
    <name>SettingsGeneral</name>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="55"/>
        <source>Authentication</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="59"/>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="60"/>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="64"/>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="76"/>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="78"/>
        <location filename="../modern/SettingsGeneral.qml" line="79"/>
        <source>Launch at system start</source>
        <translation>Beim Systemstart öffnen</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="82"/>
        <location filename="../modern/SettingsGeneral.qml" line="84"/>
        <source>Connect to the last location</source>
        <translation>Mit dem letzten Standort verbinden</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="83"/>
        <source>Connects as soon as the app starts</source>
        <translation>Verbindet, sobald die App startet</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="87"/>
        <location filename="../modern/SettingsGeneral.qml" line="90"/>
        <source>Start minimized</source>
        <translation>Minimiert starten</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="95"/>
        <source>Disabled</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="96"/>
        <source>In the system tray</source>
        <translation>Im Infobereich</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="97"/>
        <source>In the taskbar</source>
        <translation>In der Taskleiste</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="105"/>
        <location filename="../modern/SettingsGeneral.qml" line="107"/>
        <location filename="../modern/SettingsGeneral.qml" line="112"/>
        <source>Kill switch</source>
        <translation>Kill Switch</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="108"/>
        <source>Blocks the internet when the VPN drops</source>
        <translation>Sperrt das Internet, wenn das VPN abbricht</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="118"/>
        <location filename="../modern/SettingsGeneral.qml" line="124"/>
        <source>Allow access to local network devices such as shares printers</source>
        <translation>Zugriff auf lokale Netzwerkgeräte wie Freigaben und Drucker erlauben</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="119"/>
        <source>Needs the kill switch</source>
        <translation>Erfordert den Kill Switch</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="131"/>
        <source>Miscellaneous</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="133"/>
        <location filename="../modern/SettingsGeneral.qml" line="134"/>
        <source>Reconnect after an error</source>
        <translation>Nach einem Fehler neu verbinden</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="137"/>
        <location filename="../modern/SettingsGeneral.qml" line="138"/>
        <source>Show notifications</source>
        <translation>Benachrichtigungen zeigen</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="142"/>
        <location filename="../modern/SettingsGeneral.qml" line="143"/>
        <source>Update automatically</source>
        <translation>Automatisch aktualisieren</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="146"/>
        <location filename="../modern/SettingsGeneral.qml" line="149"/>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="155"/>
        <location filename="../modern/SettingsGeneral.qml" line="158"/>
        <source>Scale (restart required)</source>
        <translation>Skalierung (Neustart nötig)</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="164"/>
        <location filename="../modern/SettingsGeneral.qml" line="167"/>
        <source>Scroll bars</source>
        <translation>Bildlaufleisten</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="168"/>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="168"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="168"/>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="173"/>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="174"/>
        <source>What the app did, for support</source>
        <translation>Was die App getan hat, für den Support</translation>
    </message>
    <message>
        <location filename="../modern/SettingsGeneral.qml" line="175"/>
        <source>Show logs</source>
        <translation>Protokolle zeigen</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <location filename="../modern/SettingsPage.qml" line="23"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>SplashPage</name>
    <message>
        <location filename="../modern/SplashPage.qml" line="23"/>
        <source>Starting Orvane VPN</source>
        <translation>Orvane VPN wird gestartet</translation>
    </message>
    <message>
        <location filename="../modern/SplashPage.qml" line="62"/>
        <source>Starting</source>
        <translation>Wird gestartet</translation>
    </message>
</context>
<context>
    <name>ThemeEditorWindow</name>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="15"/>
        <source>Theme editor</source>
        <translation>Theme-Editor</translation>
    </message>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="27"/>
        <source>Cannot set theme properties, internal error</source>
        <translation>Die Theme-Eigenschaften lassen sich nicht setzen (interner Fehler)</translation>
    </message>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="33"/>
        <source>Saved to %1</source>
        <translation>Gespeichert in %1</translation>
    </message>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="34"/>
        <source>Cannot save %1</source>
        <translation>%1 lässt sich nicht speichern</translation>
    </message>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="45"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location filename="../modern/ThemeEditorWindow.qml" line="52"/>
        <source>Reload theme data</source>
        <translation>Theme-Daten neu laden</translation>
    </message>
</context>
<context>
    <name>VpnConnectionHandler</name>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="14"/>
        <source>VPN connection already exists</source>
        <translation>Es besteht bereits eine VPN-Verbindung</translation>
    </message>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="23"/>
        <source>Disconnection in progress...</source>
        <translation>Verbindung wird getrennt...</translation>
    </message>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="48"/>
        <source>Connecting…</source>
        <translation>Verbinde…</translation>
    </message>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="50"/>
        <source>Protected</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="52"/>
        <source>Disconnecting…</source>
        <translation>Trenne…</translation>
    </message>
    <message>
        <location filename="../shared/VpnConnectionHandler.js" line="54"/>
        <source>Not protected</source>
        <translation>Nicht geschützt</translation>
    </message>
</context>
<context>
    <name>VpnPage</name>
    <message>
        <location filename="../modern/VpnPage.qml" line="22"/>
        <source>System service is not running!</source>
        <translation>Der Systemdienst läuft nicht!</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="59"/>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="76"/>
        <source>Connected, not protected</source>
        <translation>Verbunden, nicht geschützt</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="90"/>
        <source>Your traffic goes through %1</source>
        <translation>Ihr Verkehr läuft über %1</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="91"/>
        <source>Connecting to %1</source>
        <translation>Verbinde mit %1</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="92"/>
        <source>Your connection is not private</source>
        <translation>Ihre Verbindung ist nicht privat</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="163"/>
        <source>Connection time</source>
        <translation>Verbindungsdauer</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="169"/>
        <source>Received</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="175"/>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <location filename="../modern/VpnPage.qml" line="184"/>
        <source>Protocol: %1 · DNS: %2</source>
        <translation>Protokoll: %1 · DNS: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../classic/main.qml" line="90"/>
        <location filename="../classic/main.qml" line="99"/>
        <source>Server list</source>
        <translation>Serverliste</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="91"/>
        <location filename="../classic/main.qml" line="118"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="92"/>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="93"/>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="94"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="131"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location filename="../classic/main.qml" line="132"/>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Threat log</source>
        <translation>Bedrohungsprotokoll</translation>
    </message>
</context>
<context>
    <name>RestoreNetworkSection</name>
    <message>
        <source>Network repair</source>
        <translation>Netzwerkreparatur</translation>
    </message>
    <message>
        <source>Your network is in order.</source>
        <translation>Ihr Netzwerk ist in Ordnung.</translation>
    </message>
    <message>
        <source>Some of your network could not be restored.</source>
        <translation>Ein Teil Ihres Netzwerks konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Restore my network</source>
        <translation>Mein Netzwerk wiederherstellen</translation>
    </message>
    <message>
        <source>Lifts a leftover block, restores your DNS, removes old tunnels</source>
        <translation>Hebt eine Sperre auf, stellt Ihr DNS wieder her, entfernt alte Tunnel</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Wird wiederhergestellt...</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>ThreatLogPage</name>
    <message>
        <source>Threat log</source>
        <translation>Bedrohungsprotokoll</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>No domain has been blocked yet.</source>
        <translation>Bisher wurde keine Domain blockiert.</translation>
    </message>
    <message>
        <source>No blocked domain matches the search.</source>
        <translation>Keine blockierte Domain passt zur Suche.</translation>
    </message>
    <message>
        <source>Blocked: %1</source>
        <translation>Blockiert: %1</translation>
    </message>
    <message>
        <source>first %1</source>
        <translation>zuerst %1</translation>
    </message>
    <message>
        <source>last %1</source>
        <translation>zuletzt %1</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Zulassen</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Zugelassen</translation>
    </message>
</context>
<context>
    <name>ThreatLogWindow</name>
    <message>
        <source>Threat log</source>
        <translation>Bedrohungsprotokoll</translation>
    </message>
</context>
</TS>
