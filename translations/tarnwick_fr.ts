<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ContainerRow</name>
    <message>
        <source>stopping</source>
        <translation>arrêt en cours</translation>
    </message>
    <message>
        <source>restarting</source>
        <translation>redémarrage</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>en pause</translation>
    </message>
    <message>
        <source>as last listed</source>
        <translation>selon le dernier relevé</translation>
    </message>
    <message>
        <source>Opens %1</source>
        <translation>Ouvre %1</translation>
    </message>
    <message>
        <source>container</source>
        <translation>conteneur</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>occupé</translation>
    </message>
</context>
<context>
    <name>ContainerRowMenu</name>
    <message>
        <source>Open in Browser</source>
        <translation>Ouvrir dans le &amp;navigateur</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>Ouvrir le &amp;port</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’&amp;URL</translation>
    </message>
    <message>
        <source>Copy Network URL</source>
        <translation>Copier l’URL &amp;réseau</translation>
    </message>
    <message>
        <source>Open on Your Phone…</source>
        <translation>Ouvrir sur votre &amp;téléphone…</translation>
    </message>
    <message>
        <source>Copy Container Name</source>
        <translation>Copier le nom du &amp;conteneur</translation>
    </message>
    <message>
        <source>Restart Container</source>
        <translation>Re&amp;démarrer le conteneur</translation>
    </message>
    <message>
        <source>Stop Container</source>
        <translation>&amp;Arrêter le conteneur</translation>
    </message>
</context>
<context>
    <name>HideMenu</name>
    <message>
        <source>Hide :%1</source>
        <extracomment>A menu item that hides port %1 from the list: “Hide :3000”.</extracomment>
        <translation>&amp;Masquer :%1</translation>
    </message>
    <message>
        <source>Hide Port</source>
        <translation>&amp;Masquer le port</translation>
    </message>
</context>
<context>
    <name>LaunchAtLogin</name>
    <message>
        <source>%1 is in the way and was left as it is.</source>
        <translation>%1 gêne et a été laissé tel quel.</translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation>Impossible d’écrire %1.</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>It is listed already.</source>
        <translation>Elle est déjà dans la liste.</translation>
    </message>
    <message>
        <source>the name is empty</source>
        <translation>le nom est vide</translation>
    </message>
    <message>
        <source>the name is longer than %1 bytes</source>
        <translation>le nom dépasse %1 octets</translation>
    </message>
    <message>
        <source>the name starts with “-”</source>
        <extracomment>ssh would take such a name for one of its options.</extracomment>
        <translation>le nom commence par « - »</translation>
    </message>
    <message>
        <source>the name is not valid UTF-8</source>
        <translation>le nom n’est pas de l’UTF-8 valide</translation>
    </message>
    <message>
        <source>the name holds a space (%1)</source>
        <extracomment>%1 is the character&apos;s code, &quot;U+0020&quot;.</extracomment>
        <translation>le nom contient une espace (%1)</translation>
    </message>
    <message>
        <source>the name holds a control character (%1)</source>
        <extracomment>%1 is the character&apos;s code, &quot;U+0007&quot;.</extracomment>
        <translation>le nom contient un caractère de contrôle (%1)</translation>
    </message>
</context>
<context>
    <name>RowAccessible</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Forcer l’arrêt</translation>
    </message>
</context>
<context>
    <name>RowChips</name>
    <message>
        <source>no ports</source>
        <translation>aucun port</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>port %1</translation>
    </message>
    <message>
        <source>ports %1 and %2</source>
        <translation>ports %1 et %2</translation>
    </message>
</context>
<context>
    <name>ServerRow</name>
    <message>
        <source>%L1m</source>
        <extracomment>An uptime in minutes, as short as it can be: “5m”.</extracomment>
        <translation>%L1 min</translation>
    </message>
    <message>
        <source>%L1h</source>
        <extracomment>An uptime in hours, as short as it can be: “3h”.</extracomment>
        <translation>%L1 h</translation>
    </message>
    <message>
        <source>%L1d</source>
        <extracomment>An uptime in days, as short as it can be: “2d”.</extracomment>
        <translation>%L1 j</translation>
    </message>
    <message>
        <source>just now</source>
        <extracomment>The uptime of a server started less than a minute ago.</extracomment>
        <translation>à l’instant</translation>
    </message>
    <message numerus="yes">
        <source>%n containers</source>
        <translation>
            <numerusform>%n conteneur</numerusform>
            <numerusform>%n conteneurs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>container engine, %n containers</source>
        <extracomment>How a screen reader names the kind of an engine&apos;s row.</extracomment>
        <translation>
            <numerusform>moteur de conteneurs, %n conteneur</numerusform>
            <numerusform>moteur de conteneurs, %n conteneurs</numerusform>
        </translation>
    </message>
    <message>
        <source>database</source>
        <translation>base de données</translation>
    </message>
    <message>
        <source>system service</source>
        <translation>service système</translation>
    </message>
    <message>
        <source>developer app</source>
        <translation>app de développement</translation>
    </message>
    <message>
        <source>app</source>
        <translation>app</translation>
    </message>
    <message>
        <source>server</source>
        <translation>serveur</translation>
    </message>
    <message>
        <source>as last listed</source>
        <translation>selon le dernier relevé</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Arrêt en cours…</translation>
    </message>
    <message>
        <source>Still running</source>
        <translation>Toujours actif</translation>
    </message>
    <message>
        <source>Process not readable</source>
        <translation>Processus illisible</translation>
    </message>
    <message>
        <source>No readable process</source>
        <translation>Aucun processus lisible</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’URL</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Copier l’adresse</translation>
    </message>
    <message>
        <source>Opens %1</source>
        <translation>Ouvre %1</translation>
    </message>
    <message>
        <source>Copies %1</source>
        <translation>Copie %1</translation>
    </message>
    <message>
        <source>Show or hide its containers</source>
        <translation>Afficher ou masquer ses conteneurs</translation>
    </message>
    <message>
        <source>the engine did not answer</source>
        <translation>le moteur n’a pas répondu</translation>
    </message>
    <message>
        <source>stopping</source>
        <translation>arrêt en cours</translation>
    </message>
    <message>
        <source>still running</source>
        <translation>toujours actif</translation>
    </message>
    <message>
        <source>reachable from the network</source>
        <translation>accessible depuis le réseau</translation>
    </message>
    <message>
        <source>→ localhost:%1</source>
        <extracomment>A remote server&apos;s row while its port is forwarded to this computer.</extracomment>
        <translation>→ localhost:%1</translation>
    </message>
    <message>
        <source>Forwards it from %1 and opens it</source>
        <translation>Le redirige depuis %1 et l’ouvre</translation>
    </message>
    <message>
        <source>Forwards it from %1 and copies the address</source>
        <translation>Le redirige depuis %1 et copie l’adresse</translation>
    </message>
    <message>
        <source>Port %1 on %2</source>
        <extracomment>A remote server&apos;s row: its first port on the remote machine.</extracomment>
        <translation>Port %1 sur %2</translation>
    </message>
    <message>
        <source>on %1</source>
        <extracomment>How a screen reader says where a remote server runs; %1 is the remote machine.</extracomment>
        <translation>sur %1</translation>
    </message>
    <message>
        <source>Not forwarded</source>
        <extracomment>A remote server&apos;s row when its port could not be forwarded; why is its tooltip.</extracomment>
        <translation>Non redirigé</translation>
    </message>
</context>
<context>
    <name>ServerRowMenu</name>
    <message>
        <source>Hide Containers</source>
        <translation>Masquer les &amp;conteneurs</translation>
    </message>
    <message>
        <source>Show Containers</source>
        <translation>Afficher les &amp;conteneurs</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Ouvrir dans le &amp;navigateur</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>Ouvrir le &amp;port</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’&amp;URL</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Copier l’a&amp;dresse</translation>
    </message>
    <message>
        <source>Copy Network URL</source>
        <translation>Copier l’URL &amp;réseau</translation>
    </message>
    <message>
        <source>Copy Network Address</source>
        <translation>Copier l’adresse &amp;réseau</translation>
    </message>
    <message>
        <source>Open on Your Phone…</source>
        <translation>Ouvrir sur votre &amp;téléphone…</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Afficher dans &amp;Fichiers</translation>
    </message>
    <message>
        <source>Copy Process ID (%1)</source>
        <translation>Copier l’&amp;identifiant du processus (%1)</translation>
    </message>
    <message>
        <source>Hide “%1” Everywhere</source>
        <translation>Masquer « %1 » part&amp;out</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Forc&amp;er l’arrêt</translation>
    </message>
    <message>
        <source>Stop Forwarding</source>
        <translation>Arrêter &amp;la redirection</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Update to Tarnwick %1…</source>
        <translation>Mettre à &amp;jour vers Tarnwick %1…</translation>
    </message>
    <message>
        <source>Update Available…</source>
        <translation>Mise à &amp;jour disponible…</translation>
    </message>
    <message>
        <source>Welcome Guide…</source>
        <translation>Guide de &amp;bienvenue…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>&amp;Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>&amp;Paramètres…</translation>
    </message>
    <message>
        <source>Quit Tarnwick</source>
        <translation>&amp;Quitter Tarnwick</translation>
    </message>
</context>
<context>
    <name>UpdateWindow</name>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>A new version of Tarnwick is available!</source>
        <translation>Une nouvelle version de Tarnwick est disponible !</translation>
    </message>
    <message>
        <source>Tarnwick %1 is now available — you have %2.</source>
        <translation>Tarnwick %1 est disponible — vous avez la version %2.</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Ignorer cette version</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Me le rappeler plus tard</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Installer la mise à jour</translation>
    </message>
    <message>
        <source>Tarnwick %1 is installed.</source>
        <translation>Tarnwick %1 est installé.</translation>
    </message>
    <message>
        <source>Relaunch Tarnwick now to start using it.</source>
        <translation>Relancez Tarnwick maintenant pour l’utiliser.</translation>
    </message>
    <message>
        <source>Relaunch</source>
        <translation>Relancer</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
</context>
<context>
    <name>tarnwick::ContainerRow</name>
    <message>
        <source>Stop Container</source>
        <translation>Arrêter le conteneur</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’URL</translation>
    </message>
</context>
<context>
    <name>tarnwick::DetailsLine</name>
    <message>
        <source>Other devices on your network can open it</source>
        <translation>Les autres appareils de votre réseau peuvent l’ouvrir</translation>
    </message>
</context>
<context>
    <name>tarnwick::EmptyState</name>
    <message>
        <source>No local servers running</source>
        <translation>Aucun serveur local actif</translation>
    </message>
    <message>
        <source>Start one, like npm run dev, and it shows up here.</source>
        <translation>Lancez-en un, par exemple avec npm run dev, et il apparaîtra ici.</translation>
    </message>
</context>
<context>
    <name>tarnwick::FilterField</name>
    <message>
        <source>Filter by name, command or port</source>
        <translation>Filtrer par nom, commande ou port</translation>
    </message>
    <message>
        <source>Filter servers</source>
        <translation>Filtrer les serveurs</translation>
    </message>
</context>
<context>
    <name>tarnwick::HostHeader</name>
    <message>
        <source>Connecting…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>Aucun serveur</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <extracomment>A remote machine that ssh could not reach; its servers are the last ones listed.</extracomment>
        <translation>Injoignable</translation>
    </message>
    <message>
        <source>Unreachable · as last listed</source>
        <translation>Injoignable · liste précédente</translation>
    </message>
    <message>
        <source>Tarnwick is not installed there. Install it on %1 to list its servers.</source>
        <extracomment>The install hint for a remote machine without the tarnwick command.</extracomment>
        <translation>Tarnwick n’y est pas installé. Installez-le sur %1 pour lister ses serveurs.</translation>
    </message>
    <message>
        <source>Not current</source>
        <translation>Pas à jour</translation>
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
        <translation>Votre bureau n’affiche pas de zone de notification. Sous GNOME, activez l’extension AppIndicator.</translation>
    </message>
</context>
<context>
    <name>tarnwick::OverlayScrollBar</name>
    <message>
        <source>Scroll</source>
        <translation>Défilement</translation>
    </message>
</context>
<context>
    <name>tarnwick::PanelFooter</name>
    <message>
        <source>Click to open · Right-click for more</source>
        <translation>Clic pour ouvrir · Clic droit pour plus</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit Tarnwick</source>
        <translation>Quitter Tarnwick</translation>
    </message>
</context>
<context>
    <name>tarnwick::PanelView</name>
    <message>
        <source>Apps</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>No servers match “%1”.</source>
        <translation>Aucun serveur ne correspond à « %1 ».</translation>
    </message>
</context>
<context>
    <name>tarnwick::PhoneView</name>
    <message>
        <source>QR code</source>
        <translation>Code QR</translation>
    </message>
    <message>
        <source>Scan with your phone’s camera. It needs to be on the same Wi-Fi as this computer.</source>
        <translation>Scannez avec l’appareil photo de votre téléphone. Il doit être sur le même Wi-Fi que cet ordinateur.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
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
        <translation>Serveurs</translation>
    </message>
</context>
<context>
    <name>tarnwick::RowTrailing</name>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’URL</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Arrêt en cours…</translation>
    </message>
    <message>
        <source>Force Stop</source>
        <translation>Forcer l’arrêt</translation>
    </message>
    <message numerus="yes">
        <source>%n more ports</source>
        <extracomment>Said for “+2” after a row&apos;s port buttons: the ports that have no button.</extracomment>
        <translation>
            <numerusform>%n autre port</numerusform>
            <numerusform>%n autres ports</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarnwick::ServerRow</name>
    <message>
        <source>Stop</source>
        <extracomment>The button that stops a server.</extracomment>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>tarnwick::SettingsView</name>
    <message>
        <source>Servers</source>
        <translation>Serveurs</translation>
    </message>
    <message>
        <source>Show the number of servers in the system tray</source>
        <translation>Afficher le nombre de serveurs dans la zone de notification</translation>
    </message>
    <message>
        <source>Also show other apps and background helpers</source>
        <translation>Afficher aussi les autres applications et assistants</translation>
    </message>
    <message>
        <source>Use a coloured icon in the system tray</source>
        <translation>Icône en couleur dans la zone de notification</translation>
    </message>
    <message>
        <source>Servers and developer apps like Docker, OrbStack and Ollama are always listed. Other apps (Spotify, Dropbox) and helpers that listen on random high ports (editors, command-line tools) only with this on. Tarnwick never stops apps.</source>
        <translation>Les serveurs et les applications de développement comme Docker, OrbStack et Ollama sont toujours listés. Les autres applications (Spotify, Dropbox) et les assistants qui écoutent sur des ports élevés aléatoires (éditeurs, outils en ligne de commande) seulement avec cette option. Tarnwick n’arrête jamais les applications.</translation>
    </message>
    <message>
        <source>Hidden Ports</source>
        <translation>Ports masqués</translation>
    </message>
    <message>
        <source>Right-click a server or container and choose Hide to keep its port out of the list.</source>
        <translation>Faites un clic droit sur un serveur ou un conteneur et choisissez Masquer pour retirer son port de la liste.</translation>
    </message>
    <message>
        <source>Hidden by Name</source>
        <translation>Masqués par nom</translation>
    </message>
    <message>
        <source>Servers and apps with these names are hidden, whatever ports they listen on.</source>
        <translation>Les serveurs et applications portant ces noms sont masqués, quels que soient leurs ports.</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Launch Tarnwick at login</source>
        <translation>Lancer Tarnwick à la connexion</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Mises à jour</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher les mises à jour automatiquement</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Updates come from %1 and are verified before they’re installed.</source>
        <translation>Les mises à jour viennent de %1 et sont vérifiées avant d’être installées.</translation>
    </message>
    <message>
        <source>Tarnwick Settings</source>
        <translation>Paramètres de Tarnwick</translation>
    </message>
    <message>
        <source>No hidden ports.</source>
        <translation>Aucun port masqué.</translation>
    </message>
    <message>
        <source>Show Again</source>
        <translation>Réafficher</translation>
    </message>
    <message>
        <source>Show Again %1</source>
        <extracomment>The button that shows a hidden port (:3000) or name (“node”) in the list again.</extracomment>
        <translation>Réafficher %1</translation>
    </message>
    <message>
        <source>Remote Machines</source>
        <translation>Machines distantes</translation>
    </message>
    <message>
        <source>devbox or me@build.example</source>
        <extracomment>What the field for a new remote machine takes: an ssh destination.</extracomment>
        <translation>devbox ou moi@build.example</translation>
    </message>
    <message>
        <source>SSH destination</source>
        <translation>Destination SSH</translation>
    </message>
    <message>
        <source>A host as you name it to ssh, from your SSH configuration or as user@host</source>
        <translation>Un hôte tel que vous le nommez à ssh : de votre configuration SSH ou sous la forme utilisateur@hôte</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add Remote Machine</source>
        <translation>Ajouter une machine distante</translation>
    </message>
    <message>
        <source>Tarnwick lists their servers through your own ssh, its configuration, keys and agent, and never asks for a password. The remote machine needs Tarnwick installed. Opening a remote server forwards its port to this computer.</source>
        <translation>Tarnwick liste leurs serveurs avec votre propre ssh, sa configuration, vos clés et votre agent, et ne demande jamais de mot de passe. Tarnwick doit être installé sur la machine distante. Ouvrir un serveur distant redirige son port vers cet ordinateur.</translation>
    </message>
    <message>
        <source>No remote machines.</source>
        <translation>Aucune machine distante.</translation>
    </message>
    <message>
        <source>List the servers of %1</source>
        <translation>Lister les serveurs de %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <extracomment>The button that removes a remote machine (devbox) from the list.</extracomment>
        <translation>Supprimer %1</translation>
    </message>
    <message>
        <source>“%1” can’t be added: %2</source>
        <extracomment>Why a remote machine was not added; %1 is what was typed, %2 the reason.</extracomment>
        <translation>« %1 » ne peut pas être ajoutée : %2</translation>
    </message>
</context>
<context>
    <name>tarnwick::StatusItem</name>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n serveur</numerusform>
            <numerusform>%n serveurs</numerusform>
        </translation>
    </message>
    <message>
        <source>Tarnwick — your local servers</source>
        <translation>Tarnwick — vos serveurs locaux</translation>
    </message>
</context>
<context>
    <name>tarnwick::UpdateController</name>
    <message>
        <source>The update feed is not at a secure address.</source>
        <translation>Le flux de mises à jour n’est pas à une adresse sécurisée.</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>Impossible de joindre le serveur de mises à jour.</translation>
    </message>
    <message>
        <source>The update feed failed its signature check.</source>
        <translation>Le flux de mises à jour n’a pas passé la vérification de signature.</translation>
    </message>
    <message>
        <source>The update feed could not be read.</source>
        <translation>Impossible de lire le flux de mises à jour.</translation>
    </message>
    <message>
        <source>You’re up to date.</source>
        <translation>Tarnwick est à jour.</translation>
    </message>
    <message>
        <source>Tarnwick %1 is the newest version available.</source>
        <translation>Tarnwick %1 est la version la plus récente.</translation>
    </message>
    <message>
        <source>The update is not at a secure address.</source>
        <translation>La mise à jour n’est pas à une adresse sécurisée.</translation>
    </message>
    <message>
        <source>The update could not be downloaded.</source>
        <translation>Impossible de télécharger la mise à jour.</translation>
    </message>
    <message>
        <source>The downloaded update failed its signature check.</source>
        <translation>La mise à jour téléchargée n’a pas passé la vérification de signature.</translation>
    </message>
    <message>
        <source>The update could not be saved.</source>
        <translation>Impossible d’enregistrer la mise à jour.</translation>
    </message>
    <message>
        <source>The update could not be opened.</source>
        <translation>Impossible d’ouvrir la mise à jour.</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Échec de la mise à jour</translation>
    </message>
</context>
<context>
    <name>tarnwick::WelcomeView</name>
    <message>
        <source>Welcome to Tarnwick</source>
        <translation>Bienvenue dans Tarnwick</translation>
    </message>
    <message>
        <source>Every server running on your computer, in the system tray. No more “port 3000 is already in use”.</source>
        <translation>Tous les serveurs qui tournent sur votre ordinateur, dans la zone de notification. Fini les « port 3000 is already in use ».</translation>
    </message>
    <message>
        <source>See what’s running</source>
        <translation>Voir ce qui tourne</translation>
    </message>
    <message>
        <source>Each server shows its project, command, port and how long it’s been up.</source>
        <translation>Chaque serveur affiche son projet, sa commande, son port et depuis combien de temps il tourne.</translation>
    </message>
    <message>
        <source>Open it in one click</source>
        <translation>Ouvrir en un clic</translation>
    </message>
    <message>
        <source>Click a server to open it in your browser. Right-click to copy its address or open it on your phone.</source>
        <translation>Cliquez sur un serveur pour l’ouvrir dans votre navigateur. Clic droit pour copier son adresse ou l’ouvrir sur votre téléphone.</translation>
    </message>
    <message>
        <source>Stop the forgotten ones</source>
        <translation>Arrêter les oubliés</translation>
    </message>
    <message>
        <source>Stop a server like Ctrl+C in its terminal would, even when you’ve lost the terminal.</source>
        <translation>Arrêtez un serveur comme Ctrl+C dans son terminal, même si vous avez perdu le terminal.</translation>
    </message>
    <message>
        <source>Launch Tarnwick at login</source>
        <translation>Lancer Tarnwick à la connexion</translation>
    </message>
    <message>
        <source>Tarnwick is the</source>
        <extracomment>Before a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”</extracomment>
        <translation>Tarnwick est l’icône</translation>
    </message>
    <message>
        <source>Tarnwick icon</source>
        <translation>Icône de Tarnwick</translation>
    </message>
    <message>
        <source>in the system tray.</source>
        <extracomment>After a picture of the tray icon: “Tarnwick is the [icon] in the system tray.”</extracomment>
        <translation>de la zone de notification.</translation>
    </message>
    <message>
        <source>Open Tarnwick</source>
        <translation>Ouvrir Tarnwick</translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation>Commencer</translation>
    </message>
</context>
</TS>
