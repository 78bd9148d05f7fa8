<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ContainerRow</name>
    <message>
        <source>stopping</source>
        <translation>wird gestoppt</translation>
    </message>
    <message>
        <source>restarting</source>
        <translation>startet neu</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>as last listed</source>
        <translation>Stand der letzten Abfrage</translation>
    </message>
    <message>
        <source>Opens %1</source>
        <translation>Öffnet %1</translation>
    </message>
    <message>
        <source>container</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>beschäftigt</translation>
    </message>
</context>
<context>
    <name>ContainerRowMenu</name>
    <message>
        <source>Open in Browser</source>
        <translation>Im &amp;Browser öffnen</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>&amp;Port öffnen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>&amp;URL kopieren</translation>
    </message>
    <message>
        <source>Copy Network URL</source>
        <translation>&amp;Netzwerk-URL kopieren</translation>
    </message>
    <message>
        <source>Open on Your Phone…</source>
        <translation>Auf dem &amp;Handy öffnen …</translation>
    </message>
    <message>
        <source>Copy Container Name</source>
        <translation>&amp;Containernamen kopieren</translation>
    </message>
    <message>
        <source>Restart Container</source>
        <translation>Container neu s&amp;tarten</translation>
    </message>
    <message>
        <source>Stop Container</source>
        <translation>Container &amp;stoppen</translation>
    </message>
</context>
<context>
    <name>HideMenu</name>
    <message>
        <source>Hide :%1</source>
        <extracomment>A menu item that hides port %1 from the list: “Hide :3000”.</extracomment>
        <translation>:%1 &amp;ausblenden</translation>
    </message>
    <message>
        <source>Hide Port</source>
        <translation>Port &amp;ausblenden</translation>
    </message>
</context>
<context>
    <name>LaunchAtLogin</name>
    <message>
        <source>%1 is in the way and was left as it is.</source>
        <translation>%1 ist im Weg und wurde nicht verändert.</translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation>%1 konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>It is listed already.</source>
        <translation>Er steht schon in der Liste.</translation>
    </message>
    <message>
        <source>the name is empty</source>
        <translation>der Name ist leer</translation>
    </message>
    <message>
        <source>the name is longer than %1 bytes</source>
        <translation>der Name ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>the name starts with “-”</source>
        <extracomment>ssh would take such a name for one of its options.</extracomment>
        <translation>der Name beginnt mit „-“</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8</source>
        <translation>der Name ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>the name holds a space (%1)</source>
        <extracomment>%1 is the character&apos;s code, &quot;U+0020&quot;.</extracomment>
        <translation>der Name enthält ein Leerzeichen (%1)</translation>
    </message>
    <message>
        <source>the name holds a control character (%1)</source>
        <extracomment>%1 is the character&apos;s code, &quot;U+0007&quot;.</extracomment>
        <translation>der Name enthält ein Steuerzeichen (%1)</translation>
    </message>
</context>
<context>
    <name>RowAccessible</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Stoppen erzwingen</translation>
    </message>
</context>
<context>
    <name>RowChips</name>
    <message>
        <source>no ports</source>
        <translation>keine Ports</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>ports %1 and %2</source>
        <translation>Ports %1 und %2</translation>
    </message>
</context>
<context>
    <name>ServerRow</name>
    <message>
        <source>%L1m</source>
        <extracomment>An uptime in minutes, as short as it can be: “5m”.</extracomment>
        <translation>%L1 Min.</translation>
    </message>
    <message>
        <source>%L1h</source>
        <extracomment>An uptime in hours, as short as it can be: “3h”.</extracomment>
        <translation>%L1 Std.</translation>
    </message>
    <message>
        <source>%L1d</source>
        <extracomment>An uptime in days, as short as it can be: “2d”.</extracomment>
        <translation>%L1 T.</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>The uptime of a server started less than a minute ago.</extracomment>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <source>%n containers</source>
        <translation>
            <numerusform>%n Container</numerusform>
            <numerusform>%n Container</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>container engine, %n containers</source>
        <extracomment>How a screen reader names the kind of an engine&apos;s row.</extracomment>
        <translation>
            <numerusform>Container-Engine, %n Container</numerusform>
            <numerusform>Container-Engine, %n Container</numerusform>
        </translation>
    </message>
    <message>
        <source>database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>system service</source>
        <translation>Systemdienst</translation>
    </message>
    <message>
        <source>developer app</source>
        <translation>Entwickler-App</translation>
    </message>
    <message>
        <source>app</source>
        <translation>App</translation>
    </message>
    <message>
        <source>server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>as last listed</source>
        <translation>Stand der letzten Abfrage</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird gestoppt …</translation>
    </message>
    <message>
        <source>Still running</source>
        <translation>Läuft noch</translation>
    </message>
    <message>
        <source>Process not readable</source>
        <translation>Prozess nicht lesbar</translation>
    </message>
    <message>
        <source>No readable process</source>
        <translation>Kein lesbarer Prozess</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Adresse kopieren</translation>
    </message>
    <message>
        <source>Opens %1</source>
        <translation>Öffnet %1</translation>
    </message>
    <message>
        <source>Copies %1</source>
        <translation>Kopiert %1</translation>
    </message>
    <message>
        <source>Show or hide its containers</source>
        <translation>Container anzeigen oder ausblenden</translation>
    </message>
    <message>
        <source>the engine did not answer</source>
        <translation>die Engine hat nicht geantwortet</translation>
    </message>
    <message>
        <source>stopping</source>
        <translation>wird gestoppt</translation>
    </message>
    <message>
        <source>still running</source>
        <translation>läuft noch</translation>
    </message>
    <message>
        <source>reachable from the network</source>
        <translation>im Netzwerk erreichbar</translation>
    </message>
    <message>
        <source>→ localhost:%1</source>
        <extracomment>A remote server&apos;s row while its port is forwarded to this computer.</extracomment>
        <translation>→ localhost:%1</translation>
    </message>
    <message>
        <source>Forwards it from %1 and opens it</source>
        <translation>Leitet ihn von %1 weiter und öffnet ihn</translation>
    </message>
    <message>
        <source>Forwards it from %1 and copies the address</source>
        <translation>Leitet ihn von %1 weiter und kopiert die Adresse</translation>
    </message>
    <message>
        <source>Port %1 on %2</source>
        <extracomment>A remote server&apos;s row: its first port on the remote machine.</extracomment>
        <translation>Port %1 auf %2</translation>
    </message>
    <message>
        <source>on %1</source>
        <extracomment>How a screen reader says where a remote server runs; %1 is the remote machine.</extracomment>
        <translation>auf %1</translation>
    </message>
    <message>
        <source>Not forwarded</source>
        <extracomment>A remote server&apos;s row when its port could not be forwarded; why is its tooltip.</extracomment>
        <translation>Nicht weitergeleitet</translation>
    </message>
</context>
<context>
    <name>ServerRowMenu</name>
    <message>
        <source>Hide Containers</source>
        <translation>&amp;Container ausblenden</translation>
    </message>
    <message>
        <source>Show Containers</source>
        <translation>&amp;Container anzeigen</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im &amp;Browser öffnen</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>&amp;Port öffnen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>&amp;URL kopieren</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Adresse &amp;kopieren</translation>
    </message>
    <message>
        <source>Copy Network URL</source>
        <translation>&amp;Netzwerk-URL kopieren</translation>
    </message>
    <message>
        <source>Copy Network Address</source>
        <translation>&amp;Netzwerkadresse kopieren</translation>
    </message>
    <message>
        <source>Open on Your Phone…</source>
        <translation>Auf dem &amp;Handy öffnen …</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>In &amp;Dateien anzeigen</translation>
    </message>
    <message>
        <source>Copy Process ID (%1)</source>
        <translation>Prozess-&amp;ID kopieren (%1)</translation>
    </message>
    <message>
        <source>Hide “%1” Everywhere</source>
        <translation>„%1“ &amp;überall ausblenden</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>&amp;Stoppen</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Stoppen &amp;erzwingen</translation>
    </message>
    <message>
        <source>Stop Forwarding</source>
        <translation>&amp;Weiterleitung beenden</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Update to Tarnwick %1…</source>
        <translation>Auf Tarnwick %1 a&amp;ktualisieren …</translation>
    </message>
    <message>
        <source>Update Available…</source>
        <translation>Aktualisierung &amp;verfügbar …</translation>
    </message>
    <message>
        <source>Welcome Guide…</source>
        <translation>Ein&amp;führung …</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach &amp;Aktualisierungen suchen …</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>&amp;Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Tarnwick</source>
        <translation>Tarnwick &amp;beenden</translation>
    </message>
</context>
<context>
    <name>UpdateWindow</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>A new version of Tarnwick is available!</source>
        <translation>Eine neue Version von Tarnwick ist verfügbar!</translation>
    </message>
    <message>
        <source>Tarnwick %1 is now available — you have %2.</source>
        <translation>Tarnwick %1 ist jetzt verfügbar – Sie haben %2.</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Aktualisierung installieren</translation>
    </message>
    <message>
        <source>Tarnwick %1 is installed.</source>
        <translation>Tarnwick %1 ist installiert.</translation>
    </message>
    <message>
        <source>Relaunch Tarnwick now to start using it.</source>
        <translation>Starten Sie Tarnwick jetzt neu, um die neue Version zu verwenden.</translation>
    </message>
    <message>
        <source>Relaunch</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
</context>
<context>
    <name>tarnwick::ContainerRow</name>
    <message>
        <source>Stop Container</source>
        <translation>Container stoppen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
</context>
<context>
    <name>tarnwick::DetailsLine</name>
    <message>
        <source>Other devices on your network can open it</source>
        <translation>Andere Geräte in Ihrem Netzwerk können ihn öffnen</translation>
    </message>
</context>
<context>
    <name>tarnwick::EmptyState</name>
    <message>
        <source>No local servers running</source>
        <translation>Keine lokalen Server aktiv</translation>
    </message>
    <message>
        <source>Start one, like npm run dev, and it shows up here.</source>
        <translation>Starten Sie einen, etwa mit npm run dev, und er erscheint hier.</translation>
    </message>
</context>
<context>
    <name>tarnwick::FilterField</name>
    <message>
        <source>Filter by name, command or port</source>
        <translation>Nach Name, Befehl oder Port filtern</translation>
    </message>
    <message>
        <source>Filter servers</source>
        <translation>Server filtern</translation>
    </message>
</context>
<context>
    <name>tarnwick::HostHeader</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindet …</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>Keine Server</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <extracomment>A remote machine that ssh could not reach; its servers are the last ones listed.</extracomment>
        <translation>Nicht erreichbar</translation>
    </message>
    <message>
        <source>Unreachable · as last listed</source>
        <translation>Nicht erreichbar · Stand der letzten Abfrage</translation>
    </message>
    <message>
        <source>Tarnwick is not installed there. Install it on %1 to list its servers.</source>
        <extracomment>The install hint for a remote machine without the tarnwick command.</extracomment>
        <translation>Tarnwick ist dort nicht installiert. Installieren Sie es auf %1, um seine Server aufzulisten.</translation>
    </message>
    <message>
        <source>Not current</source>
        <translation>Nicht aktuell</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>How a screen reader names a remote machine&apos;s section: its name, then its state.</extracomment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>tarnwick::NoTrayWindow</name>
    <message>
        <source>Your desktop shows no system tray. On GNOME, turn on the AppIndicator extension.</source>
        <translation>Ihre Arbeitsumgebung zeigt keinen Infobereich. Schalten Sie unter GNOME die Erweiterung AppIndicator ein.</translation>
    </message>
</context>
<context>
    <name>tarnwick::OverlayScrollBar</name>
    <message>
        <source>Scroll</source>
        <translation>Bildlauf</translation>
    </message>
</context>
<context>
    <name>tarnwick::PanelFooter</name>
    <message>
        <source>Click to open · Right-click for more</source>
        <translation>Klick öffnet · Rechtsklick für mehr</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Tarnwick</source>
        <translation>Tarnwick beenden</translation>
    </message>
</context>
<context>
    <name>tarnwick::PanelView</name>
    <message>
        <source>Apps</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>No servers match “%1”.</source>
        <translation>Kein Server passt zu „%1“.</translation>
    </message>
</context>
<context>
    <name>tarnwick::PhoneView</name>
    <message>
        <source>QR code</source>
        <translation>QR-Code</translation>
    </message>
    <message>
        <source>Scan with your phone’s camera. It needs to be on the same Wi-Fi as this computer.</source>
        <translation>Scannen Sie den Code mit der Kamera Ihres Handys. Es muss im selben WLAN sein wie dieser Rechner.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>tarnwick::PortChip</name>
    <message>
        <source>Port %1</source>
        <translation>Port %1</translation>
    </message>
</context>
<context>
    <name>tarnwick::RowList</name>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
</context>
<context>
    <name>tarnwick::RowTrailing</name>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird gestoppt …</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Stoppen erzwingen</translation>
    </message>
    <message numerus="yes">
        <source>%n more ports</source>
        <extracomment>Said for “+2” after a row&apos;s port buttons: the ports that have no button.</extracomment>
        <translation>
            <numerusform>%n weiterer Port</numerusform>
            <numerusform>%n weitere Ports</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarnwick::ServerRow</name>
    <message>
        <source>Stop</source>
        <extracomment>The button that stops a server.</extracomment>
        <translation>Stoppen</translation>
    </message>
</context>
<context>
    <name>tarnwick::SettingsView</name>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Show the number of servers in the system tray</source>
        <translation>Anzahl der Server im Infobereich zeigen</translation>
    </message>
    <message>
        <source>Also show other apps and background helpers</source>
        <translation>Auch andere Apps und Hintergrunddienste zeigen</translation>
    </message>
    <message>
        <source>Use a coloured icon in the system tray</source>
        <translation>Farbiges Symbol im Infobereich</translation>
    </message>
    <message>
        <source>Servers and developer apps like Docker, OrbStack and Ollama are always listed. Other apps (Spotify, Dropbox) and helpers that listen on random high ports (editors, command-line tools) only with this on. Tarnwick never stops apps.</source>
        <translation>Server und Entwickler-Apps wie Docker, OrbStack und Ollama werden immer aufgeführt. Andere Apps (Spotify, Dropbox) und Hilfsprogramme, die auf zufälligen hohen Ports lauschen (Editoren, Befehlszeilenwerkzeuge), nur mit dieser Einstellung. Tarnwick stoppt niemals Apps.</translation>
    </message>
    <message>
        <source>Hidden Ports</source>
        <translation>Ausgeblendete Ports</translation>
    </message>
    <message>
        <source>Right-click a server or container and choose Hide to keep its port out of the list.</source>
        <translation>Klicken Sie mit der rechten Maustaste auf einen Server oder Container und wählen Sie „Ausblenden“, um seinen Port aus der Liste zu nehmen.</translation>
    </message>
    <message>
        <source>Hidden by Name</source>
        <translation>Nach Name ausgeblendet</translation>
    </message>
    <message>
        <source>Servers and apps with these names are hidden, whatever ports they listen on.</source>
        <translation>Server und Apps mit diesen Namen werden ausgeblendet, egal auf welchen Ports sie lauschen.</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Launch Tarnwick at login</source>
        <translation>Tarnwick bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Aktualisierungen</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Jetzt suchen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Updates come from %1 and are verified before they’re installed.</source>
        <translation>Aktualisierungen kommen von %1 und werden vor der Installation geprüft.</translation>
    </message>
    <message>
        <source>Tarnwick Settings</source>
        <translation>Tarnwick-Einstellungen</translation>
    </message>
    <message>
        <source>No hidden ports.</source>
        <translation>Keine ausgeblendeten Ports.</translation>
    </message>
    <message>
        <source>Show Again</source>
        <translation>Wieder zeigen</translation>
    </message>
    <message>
        <source>Show Again %1</source>
        <extracomment>The button that shows a hidden port (:3000) or name (“node”) in the list again.</extracomment>
        <translation>%1 wieder zeigen</translation>
    </message>
    <message>
        <source>Remote Machines</source>
        <translation>Entfernte Rechner</translation>
    </message>
    <message>
        <source>devbox or me@build.example</source>
        <extracomment>What the field for a new remote machine takes: an ssh destination.</extracomment>
        <translation>devbox oder ich@build.example</translation>
    </message>
    <message>
        <source>SSH destination</source>
        <translation>SSH-Ziel</translation>
    </message>
    <message>
        <source>A host as you name it to ssh, from your SSH configuration or as user@host</source>
        <translation>Ein Host, wie Sie ihn ssh nennen: aus Ihrer SSH-Konfiguration oder als benutzer@host</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add Remote Machine</source>
        <translation>Entfernten Rechner hinzufügen</translation>
    </message>
    <message>
        <source>Tarnwick lists their servers through your own ssh, its configuration, keys and agent, and never asks for a password. The remote machine needs Tarnwick installed. Opening a remote server forwards its port to this computer.</source>
        <translation>Tarnwick listet ihre Server über Ihr eigenes ssh auf, mit dessen Konfiguration, Schlüsseln und Agent, und fragt nie nach einem Passwort. Auf dem entfernten Rechner muss Tarnwick installiert sein. Beim Öffnen eines entfernten Servers wird sein Port an diesen Computer weitergeleitet.</translation>
    </message>
    <message>
        <source>No remote machines.</source>
        <translation>Keine entfernten Rechner.</translation>
    </message>
    <message>
        <source>List the servers of %1</source>
        <translation>Server von %1 auflisten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <extracomment>The button that removes a remote machine (devbox) from the list.</extracomment>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>“%1” can’t be added: %2</source>
        <extracomment>Why a remote machine was not added; %1 is what was typed, %2 the reason.</extracomment>
        <translation>„%1“ kann nicht hinzugefügt werden: %2</translation>
    </message>
</context>
<context>
    <name>tarnwick::StatusItem</name>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n Server</numerusform>
            <numerusform>%n Server</numerusform>
        </translation>
    </message>
    <message>
        <source>Tarnwick — your local servers</source>
        <translation>Tarnwick – Ihre lokalen Server</translation>
    </message>
</context>
<context>
    <name>tarnwick::UpdateController</name>
    <message>
        <source>The update feed is not at a secure address.</source>
        <translation>Die Aktualisierungsquelle liegt nicht unter einer sicheren Adresse.</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>Der Aktualisierungsserver war nicht erreichbar.</translation>
    </message>
    <message>
        <source>The update feed failed its signature check.</source>
        <translation>Die Aktualisierungsquelle hat die Signaturprüfung nicht bestanden.</translation>
    </message>
    <message>
        <source>The update feed could not be read.</source>
        <translation>Die Aktualisierungsquelle konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>You’re up to date.</source>
        <translation>Tarnwick ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Tarnwick %1 is the newest version available.</source>
        <translation>Tarnwick %1 ist die neueste verfügbare Version.</translation>
    </message>
    <message>
        <source>The update is not at a secure address.</source>
        <translation>Die Aktualisierung liegt nicht unter einer sicheren Adresse.</translation>
    </message>
    <message>
        <source>The update could not be downloaded.</source>
        <translation>Die Aktualisierung konnte nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The downloaded update failed its signature check.</source>
        <translation>Die heruntergeladene Aktualisierung hat die Signaturprüfung nicht bestanden.</translation>
    </message>
    <message>
        <source>The update could not be saved.</source>
        <translation>Die Aktualisierung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The update could not be opened.</source>
        <translation>Die Aktualisierung konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>tarnwick::WelcomeView</name>
    <message>
        <source>Welcome to Tarnwick</source>
        <translation>Willkommen bei Tarnwick</translation>
    </message>
    <message>
        <source>Every server running on your computer, in the system tray. No more “port 3000 is already in use”.</source>
        <translation>Jeder Server auf Ihrem Rechner, im Infobereich. Nie wieder „port 3000 is already in use“.</translation>
    </message>
    <message>
        <source>See what’s running</source>
        <translation>Sehen, was läuft</translation>
    </message>
    <message>
        <source>Each server shows its project, command, port and how long it’s been up.</source>
        <translation>Jeder Server zeigt sein Projekt, seinen Befehl, seinen Port und wie lange er schon läuft.</translation>
    </message>
    <message>
        <source>Open it in one click</source>
        <translation>Mit einem Klick öffnen</translation>
    </message>
    <message>
        <source>Click a server to open it in your browser. Right-click to copy its address or open it on your phone.</source>
        <translation>Klicken Sie auf einen Server, um ihn im Browser zu öffnen. Mit einem Rechtsklick kopieren Sie seine Adresse oder öffnen ihn auf dem Handy.</translation>
    </message>
    <message>
        <source>Stop the forgotten ones</source>
        <translation>Vergessene stoppen</translation>
    </message>
    <message>
        <source>Stop a server like Ctrl+C in its terminal would, even when you’ve lost the terminal.</source>
        <translation>Stoppen Sie einen Server wie Strg+C in seinem Terminal – auch wenn das Terminal längst weg ist.</translation>
    </message>
    <message>
        <source>Launch Tarnwick at login</source>
        <translation>Tarnwick bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Tarnwick is the</source>
        <extracomment>Before a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”</extracomment>
        <translation>Tarnwick ist das</translation>
    </message>
    <message>
        <source>Tarnwick icon</source>
        <translation>Tarnwick-Symbol</translation>
    </message>
    <message>
        <source>in the system tray.</source>
        <extracomment>After a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”</extracomment>
        <translation>im Infobereich.</translation>
    </message>
    <message>
        <source>Open Tarnwick</source>
        <translation>Tarnwick öffnen</translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation>Los geht’s</translation>
    </message>
</context>
</TS>
