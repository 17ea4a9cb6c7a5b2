<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ConfigLoader</name>
    <message>
        <source>Invalid Configurations !!!</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Invalid Configurations !!!</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>Text files (*.txt);; All Files (*.*)</source>
        <translation>Ficheros de texto (*.txt);; Todos los ficheros (*.*)</translation>
    </message>
    <message>
        <source>The file %1 could not be loaded: %2.</source>
        <translation>No se pudo cargar el fichero %1: %2.</translation>
    </message>
    <message>
        <source>The text could not be saved to %1: %2.

Nothing was written there; a file of that name keeps its earlier content.</source>
        <translation>No se pudo guardar el texto en %1: %2.

No se escribió nada allí; un fichero con ese nombre conserva su contenido anterior.</translation>
    </message>
    <message>
        <source>Nothing was printed: %1.</source>
        <translation>No se imprimió nada: %1.</translation>
    </message>
</context>
<context>
    <name>ExternalProgramRunner</name>
    <message>
        <source>the file &quot;%1&quot; does not exist</source>
        <translation>el fichero &quot;%1&quot; no existe</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a program</source>
        <translation>&quot;%1&quot; es una carpeta, no un programa</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may not be run: permission denied (it is not marked executable)</source>
        <translation>&quot;%1&quot; no se puede ejecutar: permiso denegado (no está marcado como ejecutable)</translation>
    </message>
    <message>
        <source>no program named &quot;%1&quot; was found in the folders of PATH</source>
        <translation>no se encontró ningún programa llamado &quot;%1&quot; en las carpetas del PATH</translation>
    </message>
    <message>
        <source>the %1 quote at position %2 is not closed</source>
        <translation>la comilla %1 en la posición %2 no está cerrada</translation>
    </message>
    <message>
        <source>the command line names no program</source>
        <translation>la línea de órdenes no indica ningún programa</translation>
    </message>
    <message>
        <source>the program did not end normally (it crashed or was killed)</source>
        <translation>el programa no terminó normalmente (falló o fue interrumpido)</translation>
    </message>
    <message>
        <source>The external program could not be started:
%1

Reason: %2.</source>
        <translation>No se pudo iniciar el programa externo:
%1

Motivo: %2.</translation>
    </message>
</context>
<context>
    <name>FileDelivery</name>
    <message>
        <source>%1

The data stays on the terminal and in the window; save it with &quot;Save as&quot;.</source>
        <translation>%1

Los datos quedan en el terminal y en la ventana; guárdelos con &quot;Guardar como&quot;.</translation>
    </message>
    <message>
        <source>No output file policy (numbered, overwrite or append) is selected, so the reading was not written to any file. The data stays on the terminal and in the window.</source>
        <translation>No está elegida ninguna forma de escribir el fichero de salida (numerado, sobrescribir o agregar), así que la lectura no se escribió en ningún fichero. Los datos quedan en el terminal y en la ventana.</translation>
    </message>
</context>
<context>
    <name>FileOperations</name>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>the existing file may not be written</source>
        <translation>el fichero existente no se puede escribir</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Stop the reading before the next document (Esc); the terminal keeps its data</source>
        <translation>Detener la lectura antes del documento siguiente (Esc); el terminal conserva sus datos</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>Special Keys</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Special Keys</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Baud Rate</translation>
    </message>
    <message>
        <source>Do not deliver a reading equal to the last one delivered</source>
        <translation>No entregar una lectura igual a la última entregada</translation>
    </message>
    <message>
        <source>Modem</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Stay in the tray when closed</source>
        <translation>Permanecer en la bandeja del sistema al cerrar</translation>
    </message>
    <message>
        <source>Trying %1...</source>
        <translation>Probando %1...</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>The PC companion of the Qel data-collection terminals</source>
        <translation>El programa de PC de los terminales de captura de datos Qel</translation>
    </message>
</context>
<context>
    <name>Form4</name>
    <message>
        <source>Version &lt;7.8</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Version &lt;7.8</translation>
    </message>
    <message>
        <source>Attempt %1: %2 of %3 bytes</source>
        <translation>Intento %1: %2 de %3 bytes</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Buscar...</translation>
    </message>
</context>
<context>
    <name>Form5</name>
    <message>
        <source>Please wait...</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Please wait...</translation>
    </message>
</context>
<context>
    <name>ForwardingJournal</name>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>The setting %1 (&quot;%2&quot;) is no valid server address: %3. It takes the form postgresql://user[:password]@host[:port]/database.</source>
        <translation>El ajuste %1 (&quot;%2&quot;) no es una dirección de servidor válida: %3. Su forma es postgresql://usuario[:contraseña]@servidor[:puerto]/base-de-datos.</translation>
    </message>
    <message>
        <source>it must begin with postgresql://</source>
        <translation>debe empezar por postgresql://</translation>
    </message>
    <message>
        <source>no user is named</source>
        <translation>no se indica ningún usuario</translation>
    </message>
    <message>
        <source>the port is no number from 1 to 65535</source>
        <translation>el puerto no es un número de 1 a 65535</translation>
    </message>
    <message>
        <source>no database is named after the host</source>
        <translation>no se indica ninguna base de datos después del servidor</translation>
    </message>
    <message>
        <source>nothing may follow #</source>
        <translation>nada puede ir después de #</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no known option (only host=/socket/folder is)</source>
        <translation>&quot;%1&quot; no es una opción conocida (solo lo es host=/carpeta/del/socket)</translation>
    </message>
    <message>
        <source>no host is named</source>
        <translation>no se indica ningún servidor</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be reached: %2.</source>
        <translation>No se pudo contactar el registro compartido en %1: %2.</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver is not installed (libqt6sql6-psql)</source>
        <translation>el controlador PostgreSQL de Qt no está instalado (libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>this PC&apos;s id is not in the local journal (%1)</source>
        <translation>la identificación de este PC no está en el registro local (%1)</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be prepared: %2.</source>
        <translation>No se pudo preparar el registro compartido en %1: %2.</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not take this PC&apos;s rows: %2.</source>
        <translation>El registro compartido en %1 no pudo recibir las filas de este PC: %2.</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be read: %2.</source>
        <translation>No se pudo leer el registro compartido en %1: %2.</translation>
    </message>
    <message>
        <source>%1 Only this PC&apos;s journal is shown.</source>
        <translation>%1 Solo se muestra el registro de este PC.</translation>
    </message>
</context>
<context>
    <name>GeneralConfiguration</name>
    <message>
        <source>%1, so the configuration was not saved. Shorten the template.</source>
        <translation>%1, así que la configuración no se guardó. Acorte el formato.</translation>
    </message>
</context>
<context>
    <name>GraphicalSession</name>
    <message>
        <source>kolbrin: Kolbrin needs a graphical session, and there is none here (neither DISPLAY nor WAYLAND_DISPLAY is set). --help and the other command-line options work without one.</source>
        <translation>kolbrin: Kolbrin necesita una sesión gráfica y aquí no hay ninguna (no están definidas ni DISPLAY ni WAYLAND_DISPLAY). --help y las demás opciones de la línea de órdenes funcionan sin ella.</translation>
    </message>
    <message>
        <source>kolbrin: Kolbrin needs a graphical session, but the display %1 (DISPLAY) does not answer: it has ended, or this user may not use it. --help and the other command-line options work without one.</source>
        <translation>kolbrin: Kolbrin necesita una sesión gráfica, pero la pantalla %1 (DISPLAY) no responde: ha terminado, o este usuario no puede usarla. --help y las demás opciones de la línea de órdenes funcionan sin ella.</translation>
    </message>
</context>
<context>
    <name>IniSettingsStore</name>
    <message>
        <source>the existing file could not be read</source>
        <translation>no se pudo leer el fichero existente</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read: %2</source>
        <translation>No se pudo leer el fichero de configuración %1: %2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>Line %1 of the settings file %2 is not a setting</source>
        <translation>La línea %1 del fichero de configuración %2 no es un ajuste</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>no se puede crear la carpeta %1</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>No se pudo guardar la configuración en %1: %2</translation>
    </message>
    <message>
        <source>the existing file is too large to be read</source>
        <translation>el fichero existente es demasiado grande para leerlo</translation>
    </message>
    <message>
        <source>The settings file %1 is %2 bytes, more than the %3 bytes a settings file may have, so it was not read. Kolbrin runs with the default settings and leaves the file as it is: settings changed now are not saved. Make the file smaller or remove it, then start Kolbrin again.</source>
        <translation>El fichero de configuración %1 tiene %2 bytes, más de los %3 bytes que puede tener un fichero de configuración, así que no se leyó. Kolbrin funciona con la configuración predeterminada y deja el fichero como está: los cambios hechos ahora no se guardan. Reduzca el fichero o elimínelo y vuelva a iniciar Kolbrin.</translation>
    </message>
</context>
<context>
    <name>KeyboardDelivery</name>
    <message>
        <source>The data stays on the terminal and in the window.</source>
        <translation>Los datos quedan en el terminal y en la ventana.</translation>
    </message>
    <message>
        <source>The data cannot be typed: it is not valid keystroke notation. At %1: %2.

Nothing was typed. %3</source>
        <translation>Los datos no se pueden teclear: no son una notación de teclas válida. En %1: %2.

No se tecleó nada. %3</translation>
    </message>
    <message>
        <source>The data could not be typed. %1.

%2</source>
        <translation>No se pudieron teclear los datos. %1.

%2</translation>
    </message>
</context>
<context>
    <name>LibraryInstaller</name>
    <message>
        <source>Qel Setup</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Qel Setup</translation>
    </message>
    <message>
        <source>Please stop all programs and run this program again!</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Please stop all programs and run this program again!</translation>
    </message>
    <message>
        <source>%1

%2 could not be renamed to %3: %4.</source>
        <translation>%1

No se pudo cambiar el nombre de %2 a %3: %4.</translation>
    </message>
    <message>
        <source>The new communication library %1 could not be installed as %2: %3.

The program goes on with the library it finds; the installation is tried again at the next start.</source>
        <translation>No se pudo instalar la nueva biblioteca de comunicaciones %1 como %2: %3.

El programa sigue con la biblioteca que encuentre; la instalación se intenta de nuevo en el próximo inicio.</translation>
    </message>
    <message>
        <source>the folder %1 could not be created</source>
        <translation>no se pudo crear la carpeta %1</translation>
    </message>
    <message>
        <source>The new communication library is installed as %1, but %2 could not be removed: %3.</source>
        <translation>La nueva biblioteca de comunicaciones está instalada como %1, pero no se pudo eliminar %2: %3.</translation>
    </message>
</context>
<context>
    <name>ListSender</name>
    <message>
        <source>User Variable ?</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>User Variable ?</translation>
    </message>
    <message>
        <source>Position ?</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Position ?</translation>
    </message>
    <message>
        <source>Element Size ?</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Element Size ?</translation>
    </message>
    <message>
        <source>Description Size ?</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Description Size ?</translation>
    </message>
    <message>
        <source>Send sucessfull !</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Send sucessfull !</translation>
    </message>
    <message>
        <source>Text CSV (*.csv);; All Files (*.*)</source>
        <translation>Texto CSV (*.csv);; Todos los ficheros (*.*)</translation>
    </message>
    <message>
        <source>%1

Nothing was sent.</source>
        <translation>%1

No se envió nada.</translation>
    </message>
    <message>
        <source>The list file %1 could not be read: %2.</source>
        <translation>No se pudo leer el fichero de la lista %1: %2.</translation>
    </message>
    <message>
        <source>it is not a text file (a zero byte at byte %1); a list file is text in UTF-8 or Windows-1252</source>
        <translation>no es un fichero de texto (un byte cero en el byte %1); un fichero de lista es texto en UTF-8 o Windows-1252</translation>
    </message>
    <message>
        <source>%1 No value was entered; a whole number is needed.</source>
        <translation>%1 No se introdujo ningún valor; hace falta un número entero.</translation>
    </message>
    <message>
        <source>%1 %2 is not a whole number between -2147483648 and 2147483647.</source>
        <translation>%1 %2 no es un número entero entre -2147483648 y 2147483647.</translation>
    </message>
    <message>
        <source>%1 %2 is negative; a field width is 0 or more.</source>
        <translation>%1 %2 es negativo; el ancho de un campo es 0 o más.</translation>
    </message>
    <message>
        <source>%1 The text has %2 characters; the terminal takes at most %3.</source>
        <translation>%1 El texto tiene %2 caracteres; el terminal acepta como máximo %3.</translation>
    </message>
    <message>
        <source>%1 The text holds a zero character, which the terminal cannot take.</source>
        <translation>%1 El texto contiene un carácter cero, que el terminal no acepta.</translation>
    </message>
    <message>
        <source>With element size %1 and description size %2 the list would take %3 MB; a list holds at most %4 MB.</source>
        <translation>Con tamaño de elemento %1 y tamaño de descripción %2 la lista ocuparía %3 MB; una lista tiene como máximo %4 MB.</translation>
    </message>
    <message>
        <source>The file %1 holds no list: every element and every description must stand in double quotes, such as &quot;5601&quot;,&quot;Milk&quot;.</source>
        <translation>El fichero %1 no contiene ninguna lista: cada elemento y cada descripción deben ir entre comillas, como &quot;5601&quot;,&quot;Leche&quot;.</translation>
    </message>
    <message>
        <source>With element size %1 and description size %2 the list of %3 would hold nothing; a size of 1 or more is needed.</source>
        <translation>Con tamaño de elemento %1 y tamaño de descripción %2 la lista de %3 quedaría vacía; hace falta un tamaño de 1 o más.</translation>
    </message>
    <message>
        <source>The quote opened on line %1 of %2 is never closed, so the text after it is not part of the list.

Send the list without it?</source>
        <translation>Las comillas abiertas en la línea %1 de %2 nunca se cierran, así que el texto que sigue no forma parte de la lista.

¿Enviar la lista sin él?</translation>
    </message>
    <message>
        <source>Some characters in the list (the first on line %1) cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Algunos caracteres de la lista (el primero en la línea %1) no existen en el juego de caracteres del terminal (Windows-1252); se envían como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>Some characters in the user variable cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Algunos caracteres de la variable de usuario no existen en el juego de caracteres del terminal (Windows-1252); se envían como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>Some characters in the user variable and in the list (the first on line %1) cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Algunos caracteres de la variable de usuario y de la lista (el primero en la línea %1) no existen en el juego de caracteres del terminal (Windows-1252); se envían como &quot;?&quot;.</translation>
    </message>
</context>
<context>
    <name>MemoryJournal</name>
    <message>
        <source>there is no reading %1 in the journal</source>
        <translation>no existe la lectura %1 en el registro</translation>
    </message>
</context>
<context>
    <name>OutputFilePolicy</name>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 es un fichero, no una carpeta</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>la carpeta %1 no existe</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>no es un fichero</translation>
    </message>
    <message>
        <source>the file became shorter</source>
        <translation>el fichero se hizo más corto</translation>
    </message>
    <message>
        <source>The data read could not be saved: %1.</source>
        <translation>No se pudieron guardar los datos leídos: %1.</translation>
    </message>
    <message>
        <source>The data read could not be saved to %1: %2.</source>
        <translation>No se pudieron guardar los datos leídos en %1: %2.</translation>
    </message>
    <message>
        <source>no output file name is set</source>
        <translation>no hay ningún nombre de fichero de salida</translation>
    </message>
    <message>
        <source>the output file name in the setting MyFileName holds a NUL character, which no file name can hold; correct it in the configuration</source>
        <translation>el nombre del fichero de salida en el ajuste MyFileName contiene un carácter NUL, que ningún nombre de fichero puede tener; corríjalo en la configuración</translation>
    </message>
    <message>
        <source>the counter in the setting IncrNumberText is %1, not a number of digits 0 to 9, so no numbered file was written; correct it in the settings file (for example to 0000)</source>
        <translation>el contador en el ajuste IncrNumberText es %1, no un número de dígitos de 0 a 9, así que no se escribió ningún fichero numerado; corríjalo en el fichero de configuración (por ejemplo a 0000)</translation>
    </message>
    <message>
        <source>the numbered name is not in the folder of the output file</source>
        <translation>el nombre numerado no está en la carpeta del fichero de salida</translation>
    </message>
    <message>
        <source>all 10,000 numbered names of this file exist already; move or delete some of them</source>
        <translation>los 10 000 nombres numerados de este fichero ya existen todos; mueva o borre algunos</translation>
    </message>
    <message>
        <source>the unfinished end of %1 could not be cut off: %2</source>
        <translation>no se pudo cortar el final inacabado de %1: %2</translation>
    </message>
    <message>
        <source>the append could not be recorded in the journal first: %1</source>
        <translation>no se pudo anotar primero la adición en el registro: %1</translation>
    </message>
    <message>
        <source>the journal could not record that the append was done: %1</source>
        <translation>el registro no pudo anotar que la adición se hizo: %1</translation>
    </message>
</context>
<context>
    <name>PortDetection</name>
    <message>
        <source>No terminal answered on ports %1 to %2. Check that the terminal sits in its cradle and that the cradle is connected. Reading goes on on port %3, as before.</source>
        <translation>Ningún terminal respondió en los puertos %1 a %2. Compruebe que el terminal está en el soporte y que el soporte está conectado. La lectura sigue en el puerto %3, como antes.</translation>
    </message>
</context>
<context>
    <name>PortDevices</name>
    <message>
        <source>%1 — %2 (not connected)</source>
        <translation>%1 — %2 (no conectado)</translation>
    </message>
</context>
<context>
    <name>PortError</name>
    <message>
        <source>The device %1 does not exist. Check that the cradle is connected and that the port number is right.</source>
        <translation>El dispositivo %1 no existe. Compruebe que la cuna está conectada y que el número de puerto es el correcto.</translation>
    </message>
    <message>
        <source>Permission denied on %1. Add your user to the dialout group, then log out and back in.</source>
        <translation>Permiso denegado en %1. Añada su usuario al grupo dialout y vuelva a iniciar la sesión.</translation>
    </message>
    <message>
        <source>%1 is in use by another program. Close that program and try again.</source>
        <translation>%1 está en uso por otro programa. Cierre ese programa y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>%1 is in use by another program (%2, process %3). Close that program and try again.</source>
        <translation>%1 está en uso por otro programa (%2, proceso %3). Cierre ese programa y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>%1 is already in use by this program under another port number.</source>
        <translation>%1 ya está en uso por este programa con otro número de puerto.</translation>
    </message>
    <message>
        <source>Permission denied on %1: the device is %2, so only its owner may open it and joining a group does not help. Have a udev rule give the device to a group of yours with read and write access for it (for example GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), or ask the administrator.</source>
        <translation>Permiso denegado en %1: el dispositivo es %2, así que solo su propietario puede abrirlo y unirse a un grupo no sirve. Haga que una regla de udev dé el dispositivo a un grupo suyo con acceso de lectura y escritura (por ejemplo GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), o pida ayuda al administrador.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2): your user %3 is not in the group %4. Add it with &quot;sudo adduser %3 %4&quot;, then log out and back in: a new group counts from the next login.</source>
        <translation>Permiso denegado en %1 (%2): su usuario %3 no está en el grupo %4. Añádalo con &quot;sudo adduser %3 %4&quot; y luego cierre la sesión y vuelva a entrar: un grupo nuevo cuenta a partir del próximo inicio de sesión.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2): your user %3 is in the group %4, but this session began before it was added. Log out and back in: the group counts from the next login.</source>
        <translation>Permiso denegado en %1 (%2): su usuario %3 está en el grupo %4, pero esta sesión empezó antes de que lo añadieran. Cierre la sesión y vuelva a entrar: el grupo cuenta a partir del próximo inicio de sesión.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2), although this session is in the group %3. Another rule of the system (an access list or a security policy) keeps the device closed; ask the administrator.</source>
        <translation>Permiso denegado en %1 (%2), aunque esta sesión está en el grupo %3. Otra regla del sistema (una lista de acceso o una política de seguridad) mantiene cerrado el dispositivo; pida ayuda al administrador.</translation>
    </message>
</context>
<context>
    <name>ProgramCatalogue</name>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Esto es una carpeta, no un fichero.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Esto no es un fichero normal.</translation>
    </message>
    <message>
        <source>The file is larger than %1 bytes.</source>
        <translation>El fichero tiene más de %1 bytes.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>El fichero está vacío.</translation>
    </message>
</context>
<context>
    <name>ProgramCore</name>
    <message>
        <source>An output file could not be put back as it was before an interrupted append: %1</source>
        <translation>No se pudo dejar un fichero de salida como estaba antes de una adición interrumpida: %1</translation>
    </message>
    <message>
        <source>What an earlier run left beside the output file could not all be removed: %1.</source>
        <translation>No se pudo eliminar todo lo que una ejecución anterior dejó junto al fichero de salida: %1.</translation>
    </message>
    <message>
        <source>Old readings could not be removed from the journal: %1</source>
        <translation>No se pudieron eliminar las lecturas antiguas del registro: %1</translation>
    </message>
    <message>
        <source>No terminal program is installed yet: install one with %1 &gt; %2.</source>
        <translation>Todavía no hay ningún programa del terminal instalado: instale uno con %1 &gt; %2.</translation>
    </message>
</context>
<context>
    <name>ProgramInstaller</name>
    <message>
        <source>The program was not installed: %1

%2

The offline folder is unchanged.</source>
        <translation>El programa no se instaló: %1

%2

La carpeta offline no ha cambiado.</translation>
    </message>
    <message>
        <source>The terminal took the program, but it was not put into the offline folder: %1

%2

The offline folder is unchanged.</source>
        <translation>El terminal recibió el programa, pero no se puso en la carpeta offline: %1

%2

La carpeta offline no ha cambiado.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 no se puede leer.</translation>
    </message>
    <message>
        <source>%1 cannot be created.</source>
        <translation>%1 no se puede crear.</translation>
    </message>
    <message>
        <source>The folder or one above it cannot be made.</source>
        <translation>No se puede crear la carpeta o una superior.</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 no se puede escribir.</translation>
    </message>
    <message>
        <source>The program was installed, but these files of an earlier program could not be removed from %1:

%2</source>
        <translation>El programa se instaló, pero no se pudieron eliminar estos ficheros de un programa anterior de %1:

%2</translation>
    </message>
</context>
<context>
    <name>ProgramUpload</name>
    <message>
        <source>Not every folder below %1 was searched: too many.</source>
        <translation>No se buscó en todas las carpetas dentro de %1: son demasiadas.</translation>
    </message>
    <message>
        <source>Programs were looked for in %1.</source>
        <translation>Los programas se buscaron en %1.</translation>
    </message>
    <message>
        <source>No terminal program is installed yet: choose one to install. Programs were looked for in %1.</source>
        <translation>Todavía no hay ningún programa del terminal instalado: elija uno para instalar. Los programas se buscaron en %1.</translation>
    </message>
    <message>
        <source>None was found: put a program&apos;s image (.bin) and header (.hea) into %1, or choose one with Browse...</source>
        <translation>No se encontró ninguno: ponga la imagen (.bin) y la cabecera (.hea) de un programa en %1, o elija uno con Buscar...</translation>
    </message>
    <message>
        <source>Choose a terminal program</source>
        <translation>Elija un programa del terminal</translation>
    </message>
    <message>
        <source>Terminal programs (*.bin *.BIN);;All files (*)</source>
        <translation>Programas del terminal (*.bin *.BIN);;Todos los ficheros (*)</translation>
    </message>
    <message>
        <source>%1 is not a terminal program: a program is an image file ending in .bin, with its header file (.hea) beside it.</source>
        <translation>%1 no es un programa del terminal: un programa es un fichero de imagen terminado en .bin, con su fichero de cabecera (.hea) al lado.</translation>
    </message>
    <message>
        <source>%1 cannot be installed: its header file %2 is not beside it. A terminal program is two files in one folder, the image (.bin) and its header (.hea).</source>
        <translation>%1 no se puede instalar: su fichero de cabecera %2 no está a su lado. Un programa del terminal son dos ficheros en una misma carpeta, la imagen (.bin) y su cabecera (.hea).</translation>
    </message>
</context>
<context>
    <name>QtTextPrinter</name>
    <message>
        <source>the file %1</source>
        <translation>el fichero %1</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot;</source>
        <translation>la impresora &quot;%1&quot;</translation>
    </message>
    <message>
        <source>there is no default printer on this computer. Set up a printer (or choose one as the default) and print again</source>
        <translation>no hay ninguna impresora predeterminada en este equipo. Configure una impresora (o elija una como predeterminada) e imprima de nuevo</translation>
    </message>
    <message>
        <source>%1 did not accept the job</source>
        <translation>%1 no aceptó el trabajo</translation>
    </message>
    <message>
        <source>%1 stopped the job at page %2</source>
        <translation>%1 detuvo el trabajo en la página %2</translation>
    </message>
    <message>
        <source>%1 could not finish the job</source>
        <translation>%1 no pudo terminar el trabajo</translation>
    </message>
</context>
<context>
    <name>ReadingDelivery</name>
    <message>
        <source>The reading stopped after %1 document(s), so nothing was delivered and the terminal was not cleared: it keeps all its data. The part read is shown in the window. Place the terminal in the cradle again to read it in full.</source>
        <translation>La lectura se detuvo después de %1 documento(s), así que no se entregó nada y el terminal no se borró: conserva todos sus datos. La parte leída se muestra en la ventana. Vuelva a poner el terminal en el soporte para leerlo completo.</translation>
    </message>
    <message>
        <source>The body template (AsciiDataFormat) is empty, so only the headers were read and none of the entries. The terminal was not cleared: it keeps all its data. Set the body template in the configuration, or use &quot;Auto detect&quot; to take it from the terminal.</source>
        <translation>El formato de las líneas (AsciiDataFormat) está vacío, así que solo se leyeron las cabeceras y ninguna de las líneas. El terminal no se borró: conserva todos sus datos. Defina el formato de las líneas en la configuración, o use &quot;Auto detect&quot; para tomarlo del terminal.</translation>
    </message>
    <message>
        <source>Reading %1 repeats reading %2, delivered %3: not delivered again</source>
        <translation>La lectura %1 repite la lectura %2, entregada %3: no se entregó de nuevo</translation>
    </message>
    <message>
        <source>The reading journal cannot be written: %1

Readings go on and are delivered, but no terminal is cleared until the journal works again, so that no data exists only in the window.</source>
        <translation>No se puede escribir en el registro de lecturas: %1

Las lecturas siguen y se entregan, pero no se borra ningún terminal hasta que el registro vuelva a funcionar, para que ningún dato exista solo en la ventana.</translation>
    </message>
</context>
<context>
    <name>ReadingHistory</name>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Registros</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>Borrado</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>pendiente</translation>
    </message>
    <message>
        <source>delivered</source>
        <translation>entregada</translation>
    </message>
    <message>
        <source>delivery-failed</source>
        <translation>entrega fallida</translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>incompleta</translation>
    </message>
    <message>
        <source>skipped-duplicate</source>
        <translation>repetida, no entregada</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>solo leída</translation>
    </message>
    <message>
        <source>Reading history</source>
        <translation>Historial de lecturas</translation>
    </message>
    <message>
        <source>Deliver again</source>
        <translation>Entregar de nuevo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>The journal could not be read: %1</source>
        <translation>No se pudo leer el historial: %1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>ReadingNotification</name>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>%1: the reading failed before any data arrived; the terminal keeps its data.</source>
        <translation>%1: la lectura falló antes de llegar ningún dato; el terminal conserva sus datos.</translation>
    </message>
    <message>
        <source>%1: the terminal holds nothing to read.</source>
        <translation>%1: el terminal no tiene nada que leer.</translation>
    </message>
    <message>
        <source>%1: the reading could not be written to the journal, so it was not delivered and the terminal keeps its data.</source>
        <translation>%1: no se pudo registrar la lectura en el diario, así que no se entregó y el terminal conserva sus datos.</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → typed as keystrokes</source>
        <translation>%1: %2 documentos, %3 registros → escritos como pulsaciones de teclas</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → %4</source>
        <translation>%1: %2 documentos, %3 registros → %4</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → the window</source>
        <translation>%1: %2 documentos, %3 registros → la ventana</translation>
    </message>
    <message>
        <source>%1: the reading equals the last one delivered from this terminal, so it was not delivered again.</source>
        <translation>%1: la lectura es igual a la última entregada de este terminal, así que no se entregó de nuevo.</translation>
    </message>
    <message>
        <source>%1: the reading stopped after %2 documents; it was not delivered and the terminal keeps its data.</source>
        <translation>%1: la lectura se detuvo tras %2 documentos; no se entregó y el terminal conserva sus datos.</translation>
    </message>
    <message>
        <source>no reason was given</source>
        <translation>no se indicó el motivo</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records could not be delivered: %4</source>
        <translation>%1: no se pudieron entregar %2 documentos, %3 registros: %4</translation>
    </message>
</context>
<context>
    <name>ReadingProgress</name>
    <message>
        <source>Reading: %1 documents, %2 records</source>
        <translation>Leyendo: %1 documentos, %2 registros</translation>
    </message>
</context>
<context>
    <name>ReadingSession</name>
    <message>
        <source>Port Open (%1%2</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Port Open (%1%2</translation>
    </message>
    <message>
        <source>Cradle disconnected from Com%1, waiting for it to return</source>
        <translation>Cuna desconectada de Com%1, esperando a que vuelva</translation>
    </message>
    <message>
        <source>No port open: Com%1 could not be opened</source>
        <translation>Ningún puerto abierto: no se pudo abrir Com%1</translation>
    </message>
</context>
<context>
    <name>RecordRetrieval</name>
    <message>
        <source>The data format holds characters the terminal cannot take; they were sent as &quot;?&quot;.</source>
        <translation>El formato de los datos contiene caracteres que el terminal no acepta; se enviaron como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>%1, so the terminal was not read: it keeps all its data. Shorten the template in the configuration.</source>
        <translation>%1, así que el terminal no se leyó: conserva todos sus datos. Acorte el formato en la configuración.</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>its groups are nested more than %1 deep at byte %2</source>
        <translation>sus grupos están anidados más de %1 niveles en el byte %2</translation>
    </message>
    <message>
        <source>its tables have more than %1 cells (at byte %2)</source>
        <translation>sus tablas tienen más de %1 celdas (en el byte %2)</translation>
    </message>
    <message>
        <source>it holds more than %1 characters of text (at byte %2)</source>
        <translation>contiene más de %1 caracteres de texto (en el byte %2)</translation>
    </message>
    <message>
        <source>it has a paragraph of more than %1 characters at byte %2</source>
        <translation>tiene un párrafo de más de %1 caracteres en el byte %2</translation>
    </message>
    <message>
        <source>it has a word of more than %1 characters without a space or line break at byte %2</source>
        <translation>tiene una palabra de más de %1 caracteres sin espacio ni salto de línea en el byte %2</translation>
    </message>
    <message>
        <source>it has more than %1 paragraphs and table rows (at byte %2)</source>
        <translation>tiene más de %1 párrafos y filas de tabla (en el byte %2)</translation>
    </message>
    <message>
        <source>its character formatting changes more than %1 times (at byte %2)</source>
        <translation>el formato de sus caracteres cambia más de %1 veces (en el byte %2)</translation>
    </message>
</context>
<context>
    <name>SendInputKeystrokeSink</name>
    <message>
        <source>Keystroke output is not available: typing through SendInput is not written yet</source>
        <translation>La salida por teclas no está disponible: el tecleo mediante SendInput aún no existe</translation>
    </message>
</context>
<context>
    <name>SendKeys</name>
    <message>
        <source>&quot;%1&quot; (%2) at the end of the text is not followed by a key</source>
        <translation>&quot;%1&quot; (%2) al final del texto no va seguido de ninguna tecla</translation>
    </message>
    <message>
        <source>&quot;(&quot; is not closed by &quot;)&quot;</source>
        <translation>&quot;(&quot; no se cierra con &quot;)&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2) is given twice for the same key</source>
        <translation>&quot;%1&quot; (%2) aparece dos veces para la misma tecla</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2) is not followed by a key</source>
        <translation>&quot;%1&quot; (%2) no va seguido de ninguna tecla</translation>
    </message>
    <message>
        <source>&quot;)&quot; has no matching &quot;(&quot;</source>
        <translation>&quot;)&quot; no tiene su &quot;(&quot; correspondiente</translation>
    </message>
    <message>
        <source>&quot;}&quot; has no matching &quot;{&quot;</source>
        <translation>&quot;}&quot; no tiene su &quot;{&quot; correspondiente</translation>
    </message>
    <message>
        <source>empty key name {}</source>
        <translation>nombre de tecla vacío {}</translation>
    </message>
    <message>
        <source>&quot;{&quot; is not closed by &quot;}&quot;</source>
        <translation>&quot;{&quot; no se cierra con &quot;}&quot;</translation>
    </message>
    <message>
        <source>empty key name %1</source>
        <translation>nombre de tecla vacío %1</translation>
    </message>
    <message>
        <source>the repeat count &quot;%1&quot; in %2 is not a whole number</source>
        <translation>el número de repeticiones &quot;%1&quot; en %2 no es un número entero</translation>
    </message>
    <message>
        <source>the repeat count in %1 is larger than %2</source>
        <translation>el número de repeticiones en %1 es mayor que %2</translation>
    </message>
    <message>
        <source>unknown key name %1</source>
        <translation>nombre de tecla desconocido %1</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Kolbrin is already running with the settings file %1, but it does not answer. Close that Kolbrin, or wait until it answers, and start Kolbrin again.</source>
        <translation>Kolbrin ya se está ejecutando con el fichero de configuración %1, pero no responde. Cierre ese Kolbrin, o espere a que responda, y vuelva a iniciar Kolbrin.</translation>
    </message>
    <message>
        <source>the lock file %1 could not be made</source>
        <translation>no se pudo crear el fichero de bloqueo %1</translation>
    </message>
</context>
<context>
    <name>SqliteJournal</name>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>%1 (the file is read-only to this user)</source>
        <translation>%1 (el fichero es de solo lectura para este usuario)</translation>
    </message>
    <message>
        <source>%1 (the folder %2 is read-only to this user)</source>
        <translation>%1 (la carpeta %2 es de solo lectura para este usuario)</translation>
    </message>
    <message>
        <source>The journal %1 could not be opened: %2.</source>
        <translation>No se pudo abrir el registro %1: %2.</translation>
    </message>
    <message>
        <source>no file is named</source>
        <translation>no se indica ningún fichero</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>no se pudo crear la carpeta %1</translation>
    </message>
    <message>
        <source>Qt&apos;s SQLite driver is not installed (libqt6sql6-sqlite)</source>
        <translation>el controlador SQLite de Qt no está instalado (libqt6sql6-sqlite)</translation>
    </message>
    <message>
        <source>The journal %1 was left untouched: %2.</source>
        <translation>El registro %1 se dejó como estaba: %2.</translation>
    </message>
    <message>
        <source>it was written by a newer version of Kolbrin (journal format %1; this version knows up to %2)</source>
        <translation>lo escribió una versión más reciente de Kolbrin (formato de registro %1; esta versión conoce hasta el %2)</translation>
    </message>
    <message>
        <source>it is not a Kolbrin journal but a database of another program</source>
        <translation>no es un registro de Kolbrin sino una base de datos de otro programa</translation>
    </message>
    <message>
        <source>write-ahead logging could not be turned on (the file stays in mode &quot;%1&quot;; is it or its folder read-only?)</source>
        <translation>no se pudo activar el registro anticipado (write-ahead logging) (el fichero sigue en modo &quot;%1&quot;; ¿el fichero o su carpeta son de solo lectura?)</translation>
    </message>
    <message>
        <source>The journal %1 could not be brought up to date: %2.</source>
        <translation>No se pudo actualizar el registro %1: %2.</translation>
    </message>
    <message>
        <source>it was written by a newer version of Kolbrin</source>
        <translation>lo escribió una versión más reciente de Kolbrin</translation>
    </message>
    <message>
        <source>The journal %1 could not take the reading: %2.</source>
        <translation>El registro %1 no pudo guardar la lectura: %2.</translation>
    </message>
    <message>
        <source>The journal %2 could not update reading %1: %3.</source>
        <translation>El registro %2 no pudo actualizar la lectura %1: %3.</translation>
    </message>
    <message>
        <source>there is no reading %1 in the journal</source>
        <translation>no existe la lectura %1 en el registro</translation>
    </message>
    <message>
        <source>The journal %1 could not take the event: %2.</source>
        <translation>El registro %1 no pudo guardar el evento: %2.</translation>
    </message>
    <message>
        <source>The journal %1 could not be read: %2.</source>
        <translation>No se pudo leer el registro %1: %2.</translation>
    </message>
    <message>
        <source>The journal %1 could not remove old entries: %2.</source>
        <translation>El registro %1 no pudo eliminar las entradas antiguas: %2.</translation>
    </message>
    <message>
        <source>The journal %2 could not record the append to %1: %3.</source>
        <translation>El registro %2 no pudo anotar la adición a %1: %3.</translation>
    </message>
    <message>
        <source>The journal %2 could not mark append %1 done: %3.</source>
        <translation>El registro %2 no pudo marcar la adición %1 como hecha: %3.</translation>
    </message>
    <message>
        <source>The journal %1 could not note what was sent: %2.</source>
        <translation>El registro %1 no pudo anotar lo que se envió: %2.</translation>
    </message>
</context>
<context>
    <name>StagedFile</name>
    <message>
        <source>the temporary file was removed while it was made</source>
        <translation>el fichero temporal se eliminó mientras se creaba</translation>
    </message>
    <message>
        <source>system error %1</source>
        <translation>error del sistema %1</translation>
    </message>
    <message>
        <source>the leftover temporary file %1 could not be removed: %2</source>
        <translation>no se pudo eliminar el fichero temporal sobrante %1: %2</translation>
    </message>
</context>
<context>
    <name>TemplateLength</name>
    <message>
        <source>The body template (setting %1) is %2 characters long, more than the %3 characters a template may have</source>
        <translation>El formato de las líneas (ajuste %1) tiene %2 caracteres, más de los %3 caracteres que puede tener un formato</translation>
    </message>
    <message>
        <source>The header template (setting %1) is %2 characters long, more than the %3 characters a template may have</source>
        <translation>El formato de la cabecera (ajuste %1) tiene %2 caracteres, más de los %3 caracteres que puede tener un formato</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Kolbrin: the port is not open</source>
        <translation>Kolbrin: el puerto no está abierto</translation>
    </message>
    <message>
        <source>Kolbrin: waiting for a terminal in the cradle</source>
        <translation>Kolbrin: esperando un terminal en el soporte</translation>
    </message>
    <message>
        <source>Kolbrin: a terminal is in the cradle</source>
        <translation>Kolbrin: hay un terminal en el soporte</translation>
    </message>
    <message>
        <source>Kolbrin: reading the terminal</source>
        <translation>Kolbrin: leyendo el terminal</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Read data</source>
        <translation>Leer datos</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>UploadProtocol</name>
    <message>
        <source>Error opening file :%1

%2</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Error opening file :%1

%2</translation>
    </message>
    <message>
        <source>The terminal&apos;s own program has been stopped: the upload of %1 must be repeated before the terminal can be used. Leave the terminal on its cradle and install the program again.</source>
        <translation>El programa del terminal se ha detenido: hay que repetir el envío de %1 antes de poder usar el terminal. Deje el terminal en el soporte e instale el programa de nuevo.</translation>
    </message>
    <message>
        <source>The terminal&apos;s own program may have been stopped: the upload of %1 must be repeated before the terminal can be used. Leave the terminal on its cradle and install the program again.</source>
        <translation>El programa del terminal puede haberse detenido: hay que repetir el envío de %1 antes de poder usar el terminal. Deje el terminal en el soporte e instale el programa de nuevo.</translation>
    </message>
    <message>
        <source>The terminal did not confirm the upload in %1 attempts. Some of its answers arrived damaged, so it may have taken the program after all; sending it again does no harm.</source>
        <translation>El terminal no confirmó el envío en %1 intentos. Algunas de sus respuestas llegaron dañadas, así que puede que haya recibido el programa de todos modos; enviarlo de nuevo no hace daño.</translation>
    </message>
    <message>
        <source>The terminal did not confirm the upload in %1 attempts.</source>
        <translation>El terminal no confirmó el envío en %1 intentos.</translation>
    </message>
</context>
<context>
    <name>ViewFile</name>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>no es un fichero normal</translation>
    </message>
    <message>
        <source>it holds %1 MB, more than the %2 MB the view takes</source>
        <translation>tiene %1 MB, más de los %2 MB que acepta la ventana</translation>
    </message>
    <message>
        <source>it holds more than the %1 MB the view takes</source>
        <translation>tiene más de los %1 MB que acepta la ventana</translation>
    </message>
</context>
<context>
    <name>VorlakLibrary</name>
    <message>
        <source>%1: not there</source>
        <translation>%1: no está</translation>
    </message>
    <message>
        <source>the system&apos;s library search path: %1</source>
        <translation>la ruta de búsqueda de bibliotecas del sistema: %1</translation>
    </message>
    <message>
        <source>the program&apos;s folder</source>
        <translation>la carpeta del programa</translation>
    </message>
    <message>
        <source>The communication library %1 could not be loaded, so no terminal can be reached.

Looked for it in:
  %2

Put %1 in %3 and start the program again.</source>
        <translation>No se pudo cargar la biblioteca de comunicaciones %1, así que no se puede contactar ningún terminal.

Se buscó en:
  %2

Ponga %1 en %3 e inicie el programa de nuevo.</translation>
    </message>
    <message>
        <source>The communication library %1 could not be found, so no terminal can be reached.

Looked for it in:
  %2

Put %1 in %3 and start the program again.</source>
        <translation>No se encontró la biblioteca de comunicaciones %1, así que no se puede contactar ningún terminal.

Se buscó en:
  %2

Ponga %1 en %3 e inicie el programa de nuevo.</translation>
    </message>
    <message>
        <source>The communication library %1 does not provide the function %2, so the commands that need it report a communication error.

Install a complete copy of the library and start the program again.</source>
        <translation>La biblioteca de comunicaciones %1 no tiene la función %2, así que las órdenes que la necesitan dan error de comunicación.

Instale una copia completa de la biblioteca e inicie el programa de nuevo.</translation>
    </message>
    <message>
        <source>The communication library %1 does not provide the functions %2, so the commands that need them report a communication error.

Install a complete copy of the library and start the program again.</source>
        <translation>La biblioteca de comunicaciones %1 no tiene las funciones %2, así que las órdenes que las necesitan dan error de comunicación.

Instale una copia completa de la biblioteca e inicie el programa de nuevo.</translation>
    </message>
</context>
<context>
    <name>X11KeystrokeSink</name>
    <message>
        <source>Keystroke output is not available: %1</source>
        <translation>La salida por teclas no está disponible: %1</translation>
    </message>
    <message>
        <source>the keyboard map of the X display cannot be read</source>
        <translation>no se puede leer el mapa de teclado de la pantalla X</translation>
    </message>
    <message>
        <source>Keystroke output cannot type this text: it needs %1 keys that the keyboard map lacks (%2), but only %3 spare key codes are free</source>
        <translation>La salida por teclas no puede teclear este texto: necesita %1 teclas que faltan en el mapa de teclado (%2), pero solo quedan %3 códigos de tecla libres</translation>
    </message>
    <message>
        <source>this is a Wayland session without X11 (WAYLAND_DISPLAY is set, DISPLAY is not); typing into other applications needs an X11 session or XWayland</source>
        <translation>esta es una sesión Wayland sin X11 (WAYLAND_DISPLAY está definido, DISPLAY no); teclear en otras aplicaciones necesita una sesión X11 o XWayland</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>no hay pantalla X (DISPLAY no está definido)</translation>
    </message>
    <message>
        <source>Keystroke output cannot type the character %1 (keystroke %2 of %3)</source>
        <translation>La salida por teclas no puede teclear el carácter %1 (pulsación %2 de %3)</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; cannot be opened</source>
        <translation>no se puede abrir la pantalla X &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the keyboard map has no %1 key</source>
        <translation>el mapa de teclado no tiene la tecla %1</translation>
    </message>
    <message>
        <source>the X server refused to change the keyboard map (X error %1)</source>
        <translation>el servidor X se negó a cambiar el mapa de teclado (error X %1)</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; does not accept typed input (XTEST)</source>
        <translation>la pantalla X &quot;%1&quot; no acepta teclas simuladas (XTEST)</translation>
    </message>
    <message>
        <source>Keystroke output stopped after %1 of %2 keystrokes: the key &quot;%3&quot; could not be sent</source>
        <translation>La salida por teclas se detuvo después de %1 de %2 pulsaciones: no se pudo enviar la tecla &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Keystroke output may be incomplete: the X server reported an error while typing (X error %1)</source>
        <translation>La salida por teclas puede estar incompleta: el servidor X informó de un error al teclear (error X %1)</translation>
    </message>
</context>
</TS>
