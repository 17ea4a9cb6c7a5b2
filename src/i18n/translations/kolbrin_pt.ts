<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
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
        <translation>Ficheiros de texto (*.txt);; Todos os ficheiros (*.*)</translation>
    </message>
    <message>
        <source>The file %1 could not be loaded: %2.</source>
        <translation>Não foi possível carregar o ficheiro %1: %2.</translation>
    </message>
    <message>
        <source>The text could not be saved to %1: %2.

Nothing was written there; a file of that name keeps its earlier content.</source>
        <translation>Não foi possível guardar o texto em %1: %2.

Nada foi escrito aí; um ficheiro com esse nome mantém o conteúdo anterior.</translation>
    </message>
    <message>
        <source>Nothing was printed: %1.</source>
        <translation>Nada foi impresso: %1.</translation>
    </message>
</context>
<context>
    <name>ExternalProgramRunner</name>
    <message>
        <source>the file &quot;%1&quot; does not exist</source>
        <translation>o ficheiro &quot;%1&quot; não existe</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a program</source>
        <translation>&quot;%1&quot; é uma pasta, não um programa</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may not be run: permission denied (it is not marked executable)</source>
        <translation>&quot;%1&quot; não pode ser executado: permissão negada (não está marcado como executável)</translation>
    </message>
    <message>
        <source>no program named &quot;%1&quot; was found in the folders of PATH</source>
        <translation>nenhum programa chamado &quot;%1&quot; foi encontrado nas pastas do PATH</translation>
    </message>
    <message>
        <source>the %1 quote at position %2 is not closed</source>
        <translation>a aspa %1 na posição %2 não está fechada</translation>
    </message>
    <message>
        <source>the command line names no program</source>
        <translation>a linha de comando não indica nenhum programa</translation>
    </message>
    <message>
        <source>the program did not end normally (it crashed or was killed)</source>
        <translation>o programa não terminou normalmente (falhou ou foi interrompido)</translation>
    </message>
    <message>
        <source>The external program could not be started:
%1

Reason: %2.</source>
        <translation>Não foi possível iniciar o programa externo:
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

Os dados ficam no terminal e na janela; guarde-os com &quot;Guardar como&quot;.</translation>
    </message>
    <message>
        <source>No output file policy (numbered, overwrite or append) is selected, so the reading was not written to any file. The data stays on the terminal and in the window.</source>
        <translation>Não está escolhida nenhuma forma de escrever o ficheiro de saída (numerado, substituir ou acrescentar), por isso a leitura não foi escrita em nenhum ficheiro. Os dados ficam no terminal e na janela.</translation>
    </message>
</context>
<context>
    <name>FileOperations</name>
    <message>
        <source>it is a folder</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>the existing file may not be written</source>
        <translation>o ficheiro existente não pode ser escrito</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Stop the reading before the next document (Esc); the terminal keeps its data</source>
        <translation>Parar a leitura antes do documento seguinte (Esc); o terminal mantém os seus dados</translation>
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
        <translation>Não entregar uma leitura igual à última entregue</translation>
    </message>
    <message>
        <source>Modem</source>
        <translatorcomment>A fixed text of the program: it stays as it stands in every language.</translatorcomment>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Stay in the tray when closed</source>
        <translation>Ficar na área de notificação ao fechar</translation>
    </message>
    <message>
        <source>Trying %1...</source>
        <translation>A tentar %1...</translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>The PC companion of the Qel data-collection terminals</source>
        <translation>O programa de PC dos terminais de recolha de dados Qel</translation>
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
        <translation>Tentativa %1: %2 de %3 bytes</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Procurar...</translation>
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
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>The setting %1 (&quot;%2&quot;) is no valid server address: %3. It takes the form postgresql://user[:password]@host[:port]/database.</source>
        <translation>A configuração %1 (&quot;%2&quot;) não é um endereço de servidor válido: %3. A forma é postgresql://utilizador[:senha]@servidor[:porta]/base-de-dados.</translation>
    </message>
    <message>
        <source>it must begin with postgresql://</source>
        <translation>tem de começar por postgresql://</translation>
    </message>
    <message>
        <source>no user is named</source>
        <translation>não é indicado nenhum utilizador</translation>
    </message>
    <message>
        <source>the port is no number from 1 to 65535</source>
        <translation>a porta não é um número de 1 a 65535</translation>
    </message>
    <message>
        <source>no database is named after the host</source>
        <translation>não é indicada nenhuma base de dados depois do servidor</translation>
    </message>
    <message>
        <source>nothing may follow #</source>
        <translation>nada pode seguir-se a #</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no known option (only host=/socket/folder is)</source>
        <translation>&quot;%1&quot; não é uma opção conhecida (só host=/pasta/do/socket é)</translation>
    </message>
    <message>
        <source>no host is named</source>
        <translation>não é indicado nenhum servidor</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be reached: %2.</source>
        <translation>Não foi possível contactar o registo partilhado em %1: %2.</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver is not installed (libqt6sql6-psql)</source>
        <translation>o controlador PostgreSQL do Qt não está instalado (libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>this PC&apos;s id is not in the local journal (%1)</source>
        <translation>a identificação deste PC não está no registo local (%1)</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be prepared: %2.</source>
        <translation>Não foi possível preparar o registo partilhado em %1: %2.</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not take this PC&apos;s rows: %2.</source>
        <translation>O registo partilhado em %1 não conseguiu receber as linhas deste PC: %2.</translation>
    </message>
    <message>
        <source>The shared journal on %1 could not be read: %2.</source>
        <translation>Não foi possível ler o registo partilhado em %1: %2.</translation>
    </message>
    <message>
        <source>%1 Only this PC&apos;s journal is shown.</source>
        <translation>%1 Só é mostrado o registo deste PC.</translation>
    </message>
</context>
<context>
    <name>GeneralConfiguration</name>
    <message>
        <source>%1, so the configuration was not saved. Shorten the template.</source>
        <translation>%1, por isso a configuração não foi guardada. Encurte o formato.</translation>
    </message>
</context>
<context>
    <name>GraphicalSession</name>
    <message>
        <source>kolbrin: Kolbrin needs a graphical session, and there is none here (neither DISPLAY nor WAYLAND_DISPLAY is set). --help and the other command-line options work without one.</source>
        <translation>kolbrin: o Kolbrin precisa de uma sessão gráfica e aqui não há nenhuma (nem DISPLAY nem WAYLAND_DISPLAY estão definidas). --help e as outras opções da linha de comando funcionam sem ela.</translation>
    </message>
    <message>
        <source>kolbrin: Kolbrin needs a graphical session, but the display %1 (DISPLAY) does not answer: it has ended, or this user may not use it. --help and the other command-line options work without one.</source>
        <translation>kolbrin: o Kolbrin precisa de uma sessão gráfica, mas o ecrã %1 (DISPLAY) não responde: terminou, ou este utilizador não o pode usar. --help e as outras opções da linha de comando funcionam sem ela.</translation>
    </message>
</context>
<context>
    <name>IniSettingsStore</name>
    <message>
        <source>the existing file could not be read</source>
        <translation>não foi possível ler o ficheiro existente</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read: %2</source>
        <translation>Não foi possível ler o ficheiro de configuração %1: %2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>Line %1 of the settings file %2 is not a setting</source>
        <translation>A linha %1 do ficheiro de configuração %2 não é uma configuração</translation>
    </message>
    <message>
        <source>the folder %1 cannot be created</source>
        <translation>não é possível criar a pasta %1</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2</source>
        <translation>Não foi possível guardar a configuração em %1: %2</translation>
    </message>
    <message>
        <source>the existing file is too large to be read</source>
        <translation>o ficheiro existente é demasiado grande para ser lido</translation>
    </message>
    <message>
        <source>The settings file %1 is %2 bytes, more than the %3 bytes a settings file may have, so it was not read. Kolbrin runs with the default settings and leaves the file as it is: settings changed now are not saved. Make the file smaller or remove it, then start Kolbrin again.</source>
        <translation>O ficheiro de configuração %1 tem %2 bytes, mais do que os %3 bytes que um ficheiro de configuração pode ter, por isso não foi lido. O Kolbrin funciona com a configuração predefinida e deixa o ficheiro como está: as alterações feitas agora não são guardadas. Reduza o ficheiro ou remova-o e inicie o Kolbrin de novo.</translation>
    </message>
</context>
<context>
    <name>KeyboardDelivery</name>
    <message>
        <source>The data stays on the terminal and in the window.</source>
        <translation>Os dados ficam no terminal e na janela.</translation>
    </message>
    <message>
        <source>The data cannot be typed: it is not valid keystroke notation. At %1: %2.

Nothing was typed. %3</source>
        <translation>Os dados não podem ser escritos como teclas: não são uma notação de teclas válida. Em %1: %2.

Nada foi escrito. %3</translation>
    </message>
    <message>
        <source>The data could not be typed. %1.

%2</source>
        <translation>Não foi possível escrever os dados como teclas. %1.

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

Não foi possível mudar o nome de %2 para %3: %4.</translation>
    </message>
    <message>
        <source>The new communication library %1 could not be installed as %2: %3.

The program goes on with the library it finds; the installation is tried again at the next start.</source>
        <translation>Não foi possível instalar a nova biblioteca de comunicações %1 como %2: %3.

O programa continua com a biblioteca que encontrar; a instalação é tentada de novo no próximo arranque.</translation>
    </message>
    <message>
        <source>the folder %1 could not be created</source>
        <translation>não foi possível criar a pasta %1</translation>
    </message>
    <message>
        <source>The new communication library is installed as %1, but %2 could not be removed: %3.</source>
        <translation>A nova biblioteca de comunicações está instalada como %1, mas não foi possível remover %2: %3.</translation>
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
        <translation>Texto CSV (*.csv);; Todos os ficheiros (*.*)</translation>
    </message>
    <message>
        <source>%1

Nothing was sent.</source>
        <translation>%1

Nada foi enviado.</translation>
    </message>
    <message>
        <source>The list file %1 could not be read: %2.</source>
        <translation>Não foi possível ler o ficheiro da lista %1: %2.</translation>
    </message>
    <message>
        <source>it is not a text file (a zero byte at byte %1); a list file is text in UTF-8 or Windows-1252</source>
        <translation>não é um ficheiro de texto (um byte zero no byte %1); um ficheiro de lista é texto em UTF-8 ou Windows-1252</translation>
    </message>
    <message>
        <source>%1 No value was entered; a whole number is needed.</source>
        <translation>%1 Não foi introduzido nenhum valor; é preciso um número inteiro.</translation>
    </message>
    <message>
        <source>%1 %2 is not a whole number between -2147483648 and 2147483647.</source>
        <translation>%1 %2 não é um número inteiro entre -2147483648 e 2147483647.</translation>
    </message>
    <message>
        <source>%1 %2 is negative; a field width is 0 or more.</source>
        <translation>%1 %2 é negativo; a largura de um campo é 0 ou mais.</translation>
    </message>
    <message>
        <source>%1 The text has %2 characters; the terminal takes at most %3.</source>
        <translation>%1 O texto tem %2 caracteres; o terminal aceita no máximo %3.</translation>
    </message>
    <message>
        <source>%1 The text holds a zero character, which the terminal cannot take.</source>
        <translation>%1 O texto contém um carácter zero, que o terminal não aceita.</translation>
    </message>
    <message>
        <source>With element size %1 and description size %2 the list would take %3 MB; a list holds at most %4 MB.</source>
        <translation>Com tamanho de elemento %1 e tamanho de descrição %2 a lista ocuparia %3 MB; uma lista tem no máximo %4 MB.</translation>
    </message>
    <message>
        <source>The file %1 holds no list: every element and every description must stand in double quotes, such as &quot;5601&quot;,&quot;Milk&quot;.</source>
        <translation>O ficheiro %1 não contém nenhuma lista: cada elemento e cada descrição têm de estar entre aspas, como &quot;5601&quot;,&quot;Leite&quot;.</translation>
    </message>
    <message>
        <source>With element size %1 and description size %2 the list of %3 would hold nothing; a size of 1 or more is needed.</source>
        <translation>Com tamanho de elemento %1 e tamanho de descrição %2 a lista de %3 ficaria vazia; é preciso um tamanho de 1 ou mais.</translation>
    </message>
    <message>
        <source>The quote opened on line %1 of %2 is never closed, so the text after it is not part of the list.

Send the list without it?</source>
        <translation>As aspas abertas na linha %1 de %2 nunca são fechadas, por isso o texto a seguir não faz parte da lista.

Enviar a lista sem ele?</translation>
    </message>
    <message>
        <source>Some characters in the list (the first on line %1) cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Alguns caracteres da lista (o primeiro na linha %1) não existem no conjunto de caracteres do terminal (Windows-1252); são enviados como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>Some characters in the user variable cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Alguns caracteres da variável do utilizador não existem no conjunto de caracteres do terminal (Windows-1252); são enviados como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>Some characters in the user variable and in the list (the first on line %1) cannot be held by the terminal&apos;s character set (Windows-1252); they are sent as &quot;?&quot;.</source>
        <translation>Alguns caracteres da variável do utilizador e da lista (o primeiro na linha %1) não existem no conjunto de caracteres do terminal (Windows-1252); são enviados como &quot;?&quot;.</translation>
    </message>
</context>
<context>
    <name>MemoryJournal</name>
    <message>
        <source>there is no reading %1 in the journal</source>
        <translation>não existe a leitura %1 no registo</translation>
    </message>
</context>
<context>
    <name>OutputFilePolicy</name>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 é um ficheiro, não uma pasta</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>a pasta %1 não existe</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>não é um ficheiro</translation>
    </message>
    <message>
        <source>the file became shorter</source>
        <translation>o ficheiro ficou mais curto</translation>
    </message>
    <message>
        <source>The data read could not be saved: %1.</source>
        <translation>Não foi possível guardar os dados lidos: %1.</translation>
    </message>
    <message>
        <source>The data read could not be saved to %1: %2.</source>
        <translation>Não foi possível guardar os dados lidos em %1: %2.</translation>
    </message>
    <message>
        <source>no output file name is set</source>
        <translation>não está definido nenhum nome de ficheiro de saída</translation>
    </message>
    <message>
        <source>the output file name in the setting MyFileName holds a NUL character, which no file name can hold; correct it in the configuration</source>
        <translation>o nome do ficheiro de saída na configuração MyFileName contém um carácter NUL, que nenhum nome de ficheiro pode ter; corrija-o na configuração</translation>
    </message>
    <message>
        <source>the counter in the setting IncrNumberText is %1, not a number of digits 0 to 9, so no numbered file was written; correct it in the settings file (for example to 0000)</source>
        <translation>o contador na configuração IncrNumberText é %1, não um número de algarismos de 0 a 9, por isso não foi escrito nenhum ficheiro numerado; corrija-o no ficheiro de configuração (por exemplo para 0000)</translation>
    </message>
    <message>
        <source>the numbered name is not in the folder of the output file</source>
        <translation>o nome numerado não está na pasta do ficheiro de saída</translation>
    </message>
    <message>
        <source>all 10,000 numbered names of this file exist already; move or delete some of them</source>
        <translation>os 10 000 nomes numerados deste ficheiro já existem todos; mova ou apague alguns deles</translation>
    </message>
    <message>
        <source>the unfinished end of %1 could not be cut off: %2</source>
        <translation>não foi possível cortar o fim inacabado de %1: %2</translation>
    </message>
    <message>
        <source>the append could not be recorded in the journal first: %1</source>
        <translation>não foi possível registar primeiro o acrescento no registo: %1</translation>
    </message>
    <message>
        <source>the journal could not record that the append was done: %1</source>
        <translation>o registo não conseguiu anotar que o acrescento foi feito: %1</translation>
    </message>
</context>
<context>
    <name>PortDetection</name>
    <message>
        <source>No terminal answered on ports %1 to %2. Check that the terminal sits in its cradle and that the cradle is connected. Reading goes on on port %3, as before.</source>
        <translation>Nenhum terminal respondeu nas portas %1 a %2. Verifique se o terminal está no suporte e se o suporte está ligado. A leitura continua na porta %3, como antes.</translation>
    </message>
</context>
<context>
    <name>PortDevices</name>
    <message>
        <source>%1 — %2 (not connected)</source>
        <translation>%1 — %2 (não ligado)</translation>
    </message>
</context>
<context>
    <name>PortError</name>
    <message>
        <source>The device %1 does not exist. Check that the cradle is connected and that the port number is right.</source>
        <translation>O dispositivo %1 não existe. Verifique se o berço está ligado e se o número da porta está certo.</translation>
    </message>
    <message>
        <source>Permission denied on %1. Add your user to the dialout group, then log out and back in.</source>
        <translation>Permissão negada em %1. Adicione o seu utilizador ao grupo dialout e volte a iniciar a sessão.</translation>
    </message>
    <message>
        <source>%1 is in use by another program. Close that program and try again.</source>
        <translation>%1 está a ser usado por outro programa. Feche esse programa e tente de novo.</translation>
    </message>
    <message>
        <source>%1 is in use by another program (%2, process %3). Close that program and try again.</source>
        <translation>%1 está a ser usado por outro programa (%2, processo %3). Feche esse programa e tente de novo.</translation>
    </message>
    <message>
        <source>%1 is already in use by this program under another port number.</source>
        <translation>%1 já está a ser usado por este programa com outro número de porta.</translation>
    </message>
    <message>
        <source>Permission denied on %1: the device is %2, so only its owner may open it and joining a group does not help. Have a udev rule give the device to a group of yours with read and write access for it (for example GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), or ask the administrator.</source>
        <translation>Permissão negada em %1: o dispositivo é %2, por isso só o seu dono o pode abrir e juntar-se a um grupo não ajuda. Faça com que uma regra do udev dê o dispositivo a um grupo seu com acesso de leitura e escrita (por exemplo GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), ou peça ao administrador.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2): your user %3 is not in the group %4. Add it with &quot;sudo adduser %3 %4&quot;, then log out and back in: a new group counts from the next login.</source>
        <translation>Permissão negada em %1 (%2): o seu utilizador %3 não está no grupo %4. Adicione-o com &quot;sudo adduser %3 %4&quot; e depois termine a sessão e volte a entrar: um grupo novo só conta a partir do próximo início de sessão.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2): your user %3 is in the group %4, but this session began before it was added. Log out and back in: the group counts from the next login.</source>
        <translation>Permissão negada em %1 (%2): o seu utilizador %3 está no grupo %4, mas esta sessão começou antes de ter sido adicionado. Termine a sessão e volte a entrar: o grupo conta a partir do próximo início de sessão.</translation>
    </message>
    <message>
        <source>Permission denied on %1 (%2), although this session is in the group %3. Another rule of the system (an access list or a security policy) keeps the device closed; ask the administrator.</source>
        <translation>Permissão negada em %1 (%2), embora esta sessão esteja no grupo %3. Outra regra do sistema (uma lista de acesso ou uma política de segurança) mantém o dispositivo fechado; peça ao administrador.</translation>
    </message>
</context>
<context>
    <name>ProgramCatalogue</name>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Isto é uma pasta, não um ficheiro.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Isto não é um ficheiro normal.</translation>
    </message>
    <message>
        <source>The file is larger than %1 bytes.</source>
        <translation>O ficheiro tem mais de %1 bytes.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>O ficheiro está vazio.</translation>
    </message>
</context>
<context>
    <name>ProgramCore</name>
    <message>
        <source>An output file could not be put back as it was before an interrupted append: %1</source>
        <translation>Não foi possível repor um ficheiro de saída como estava antes de um acrescento interrompido: %1</translation>
    </message>
    <message>
        <source>What an earlier run left beside the output file could not all be removed: %1.</source>
        <translation>Não foi possível remover tudo o que uma execução anterior deixou junto ao ficheiro de saída: %1.</translation>
    </message>
    <message>
        <source>Old readings could not be removed from the journal: %1</source>
        <translation>Não foi possível remover as leituras antigas do registo: %1</translation>
    </message>
    <message>
        <source>No terminal program is installed yet: install one with %1 &gt; %2.</source>
        <translation>Ainda não está instalado nenhum programa do terminal: instale um em %1 &gt; %2.</translation>
    </message>
</context>
<context>
    <name>ProgramInstaller</name>
    <message>
        <source>The program was not installed: %1

%2

The offline folder is unchanged.</source>
        <translation>O programa não foi instalado: %1

%2

A pasta offline não foi alterada.</translation>
    </message>
    <message>
        <source>The terminal took the program, but it was not put into the offline folder: %1

%2

The offline folder is unchanged.</source>
        <translation>O terminal recebeu o programa, mas este não foi posto na pasta offline: %1

%2

A pasta offline não foi alterada.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 não pode ser lido.</translation>
    </message>
    <message>
        <source>%1 cannot be created.</source>
        <translation>%1 não pode ser criado.</translation>
    </message>
    <message>
        <source>The folder or one above it cannot be made.</source>
        <translation>A pasta, ou uma acima dela, não pode ser criada.</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 não pode ser escrito.</translation>
    </message>
    <message>
        <source>The program was installed, but these files of an earlier program could not be removed from %1:

%2</source>
        <translation>O programa foi instalado, mas não foi possível remover estes ficheiros de um programa anterior de %1:

%2</translation>
    </message>
</context>
<context>
    <name>ProgramUpload</name>
    <message>
        <source>Not every folder below %1 was searched: too many.</source>
        <translation>Nem todas as pastas dentro de %1 foram procuradas: são demasiadas.</translation>
    </message>
    <message>
        <source>Programs were looked for in %1.</source>
        <translation>Os programas foram procurados em %1.</translation>
    </message>
    <message>
        <source>No terminal program is installed yet: choose one to install. Programs were looked for in %1.</source>
        <translation>Ainda não está instalado nenhum programa do terminal: escolha um para instalar. Os programas foram procurados em %1.</translation>
    </message>
    <message>
        <source>None was found: put a program&apos;s image (.bin) and header (.hea) into %1, or choose one with Browse...</source>
        <translation>Não foi encontrado nenhum: ponha a imagem (.bin) e o cabeçalho (.hea) de um programa em %1, ou escolha um com Procurar...</translation>
    </message>
    <message>
        <source>Choose a terminal program</source>
        <translation>Escolha um programa do terminal</translation>
    </message>
    <message>
        <source>Terminal programs (*.bin *.BIN);;All files (*)</source>
        <translation>Programas do terminal (*.bin *.BIN);;Todos os ficheiros (*)</translation>
    </message>
    <message>
        <source>%1 is not a terminal program: a program is an image file ending in .bin, with its header file (.hea) beside it.</source>
        <translation>%1 não é um programa do terminal: um programa é um ficheiro de imagem terminado em .bin, com o seu ficheiro de cabeçalho (.hea) ao lado.</translation>
    </message>
    <message>
        <source>%1 cannot be installed: its header file %2 is not beside it. A terminal program is two files in one folder, the image (.bin) and its header (.hea).</source>
        <translation>%1 não pode ser instalado: o seu ficheiro de cabeçalho %2 não está ao lado. Um programa do terminal são dois ficheiros na mesma pasta, a imagem (.bin) e o seu cabeçalho (.hea).</translation>
    </message>
</context>
<context>
    <name>QtTextPrinter</name>
    <message>
        <source>the file %1</source>
        <translation>o ficheiro %1</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot;</source>
        <translation>a impressora &quot;%1&quot;</translation>
    </message>
    <message>
        <source>there is no default printer on this computer. Set up a printer (or choose one as the default) and print again</source>
        <translation>não há nenhuma impressora predefinida neste computador. Configure uma impressora (ou escolha uma como predefinida) e imprima de novo</translation>
    </message>
    <message>
        <source>%1 did not accept the job</source>
        <translation>%1 não aceitou o trabalho</translation>
    </message>
    <message>
        <source>%1 stopped the job at page %2</source>
        <translation>%1 parou o trabalho na página %2</translation>
    </message>
    <message>
        <source>%1 could not finish the job</source>
        <translation>%1 não conseguiu terminar o trabalho</translation>
    </message>
</context>
<context>
    <name>ReadingDelivery</name>
    <message>
        <source>The reading stopped after %1 document(s), so nothing was delivered and the terminal was not cleared: it keeps all its data. The part read is shown in the window. Place the terminal in the cradle again to read it in full.</source>
        <translation>A leitura parou depois de %1 documento(s), por isso nada foi entregue e o terminal não foi apagado: mantém todos os seus dados. A parte lida é mostrada na janela. Pouse de novo o terminal no suporte para o ler por completo.</translation>
    </message>
    <message>
        <source>The body template (AsciiDataFormat) is empty, so only the headers were read and none of the entries. The terminal was not cleared: it keeps all its data. Set the body template in the configuration, or use &quot;Auto detect&quot; to take it from the terminal.</source>
        <translation>O formato das linhas (AsciiDataFormat) está vazio, por isso só foram lidos os cabeçalhos e nenhuma das linhas. O terminal não foi apagado: mantém todos os seus dados. Defina o formato das linhas na configuração, ou use &quot;Auto detect&quot; para o obter do terminal.</translation>
    </message>
    <message>
        <source>Reading %1 repeats reading %2, delivered %3: not delivered again</source>
        <translation>A leitura %1 repete a leitura %2, entregue %3: não foi entregue de novo</translation>
    </message>
    <message>
        <source>The reading journal cannot be written: %1

Readings go on and are delivered, but no terminal is cleared until the journal works again, so that no data exists only in the window.</source>
        <translation>Não é possível escrever no registo de leituras: %1

As leituras continuam e são entregues, mas nenhum terminal é apagado até o registo voltar a funcionar, para que nenhuns dados existam só na janela.</translation>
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
        <translation>Apagado</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>pendente</translation>
    </message>
    <message>
        <source>delivered</source>
        <translation>entregue</translation>
    </message>
    <message>
        <source>delivery-failed</source>
        <translation>entrega falhou</translation>
    </message>
    <message>
        <source>incomplete</source>
        <translation>incompleta</translation>
    </message>
    <message>
        <source>skipped-duplicate</source>
        <translation>repetida, não entregue</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>só lida</translation>
    </message>
    <message>
        <source>Reading history</source>
        <translation>Histórico de leituras</translation>
    </message>
    <message>
        <source>Deliver again</source>
        <translation>Entregar novamente</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>The journal could not be read: %1</source>
        <translation>O histórico não pôde ser lido: %1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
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
        <translation>%1: a leitura falhou antes de chegarem dados; o terminal mantém os seus dados.</translation>
    </message>
    <message>
        <source>%1: the terminal holds nothing to read.</source>
        <translation>%1: o terminal não tem nada para ler.</translation>
    </message>
    <message>
        <source>%1: the reading could not be written to the journal, so it was not delivered and the terminal keeps its data.</source>
        <translation>%1: não foi possível registar a leitura no diário, por isso não foi entregue e o terminal mantém os seus dados.</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → typed as keystrokes</source>
        <translation>%1: %2 documentos, %3 registos → escritos como teclas</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → %4</source>
        <translation>%1: %2 documentos, %3 registos → %4</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records → the window</source>
        <translation>%1: %2 documentos, %3 registos → a janela</translation>
    </message>
    <message>
        <source>%1: the reading equals the last one delivered from this terminal, so it was not delivered again.</source>
        <translation>%1: a leitura é igual à última entregue deste terminal, por isso não foi entregue de novo.</translation>
    </message>
    <message>
        <source>%1: the reading stopped after %2 documents; it was not delivered and the terminal keeps its data.</source>
        <translation>%1: a leitura parou após %2 documentos; não foi entregue e o terminal mantém os seus dados.</translation>
    </message>
    <message>
        <source>no reason was given</source>
        <translation>não foi indicado o motivo</translation>
    </message>
    <message>
        <source>%1: %2 documents, %3 records could not be delivered: %4</source>
        <translation>%1: não foi possível entregar %2 documentos, %3 registos: %4</translation>
    </message>
</context>
<context>
    <name>ReadingProgress</name>
    <message>
        <source>Reading: %1 documents, %2 records</source>
        <translation>A ler: %1 documentos, %2 registos</translation>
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
        <translation>Berço desligado de Com%1, à espera que volte</translation>
    </message>
    <message>
        <source>No port open: Com%1 could not be opened</source>
        <translation>Nenhuma porta aberta: não foi possível abrir Com%1</translation>
    </message>
</context>
<context>
    <name>RecordRetrieval</name>
    <message>
        <source>The data format holds characters the terminal cannot take; they were sent as &quot;?&quot;.</source>
        <translation>O formato dos dados contém caracteres que o terminal não aceita; foram enviados como &quot;?&quot;.</translation>
    </message>
    <message>
        <source>%1, so the terminal was not read: it keeps all its data. Shorten the template in the configuration.</source>
        <translation>%1, por isso o terminal não foi lido: mantém todos os seus dados. Encurte o formato na configuração.</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>its groups are nested more than %1 deep at byte %2</source>
        <translation>os seus grupos estão encaixados mais de %1 níveis no byte %2</translation>
    </message>
    <message>
        <source>its tables have more than %1 cells (at byte %2)</source>
        <translation>as suas tabelas têm mais de %1 células (no byte %2)</translation>
    </message>
    <message>
        <source>it holds more than %1 characters of text (at byte %2)</source>
        <translation>contém mais de %1 caracteres de texto (no byte %2)</translation>
    </message>
    <message>
        <source>it has a paragraph of more than %1 characters at byte %2</source>
        <translation>tem um parágrafo de mais de %1 caracteres no byte %2</translation>
    </message>
    <message>
        <source>it has a word of more than %1 characters without a space or line break at byte %2</source>
        <translation>tem uma palavra de mais de %1 caracteres sem espaço nem mudança de linha no byte %2</translation>
    </message>
    <message>
        <source>it has more than %1 paragraphs and table rows (at byte %2)</source>
        <translation>tem mais de %1 parágrafos e linhas de tabela (no byte %2)</translation>
    </message>
    <message>
        <source>its character formatting changes more than %1 times (at byte %2)</source>
        <translation>a formatação dos seus caracteres muda mais de %1 vezes (no byte %2)</translation>
    </message>
</context>
<context>
    <name>SendInputKeystrokeSink</name>
    <message>
        <source>Keystroke output is not available: typing through SendInput is not written yet</source>
        <translation>A saída por teclas não está disponível: a escrita através de SendInput ainda não existe</translation>
    </message>
</context>
<context>
    <name>SendKeys</name>
    <message>
        <source>&quot;%1&quot; (%2) at the end of the text is not followed by a key</source>
        <translation>&quot;%1&quot; (%2) no fim do texto não é seguido de nenhuma tecla</translation>
    </message>
    <message>
        <source>&quot;(&quot; is not closed by &quot;)&quot;</source>
        <translation>&quot;(&quot; não é fechado por &quot;)&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2) is given twice for the same key</source>
        <translation>&quot;%1&quot; (%2) é indicado duas vezes para a mesma tecla</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2) is not followed by a key</source>
        <translation>&quot;%1&quot; (%2) não é seguido de nenhuma tecla</translation>
    </message>
    <message>
        <source>&quot;)&quot; has no matching &quot;(&quot;</source>
        <translation>&quot;)&quot; não tem &quot;(&quot; correspondente</translation>
    </message>
    <message>
        <source>&quot;}&quot; has no matching &quot;{&quot;</source>
        <translation>&quot;}&quot; não tem &quot;{&quot; correspondente</translation>
    </message>
    <message>
        <source>empty key name {}</source>
        <translation>nome de tecla vazio {}</translation>
    </message>
    <message>
        <source>&quot;{&quot; is not closed by &quot;}&quot;</source>
        <translation>&quot;{&quot; não é fechado por &quot;}&quot;</translation>
    </message>
    <message>
        <source>empty key name %1</source>
        <translation>nome de tecla vazio %1</translation>
    </message>
    <message>
        <source>the repeat count &quot;%1&quot; in %2 is not a whole number</source>
        <translation>o número de repetições &quot;%1&quot; em %2 não é um número inteiro</translation>
    </message>
    <message>
        <source>the repeat count in %1 is larger than %2</source>
        <translation>o número de repetições em %1 é maior do que %2</translation>
    </message>
    <message>
        <source>unknown key name %1</source>
        <translation>nome de tecla desconhecido %1</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Kolbrin is already running with the settings file %1, but it does not answer. Close that Kolbrin, or wait until it answers, and start Kolbrin again.</source>
        <translation>O Kolbrin já está em execução com o ficheiro de configuração %1, mas não responde. Feche esse Kolbrin, ou espere que responda, e inicie o Kolbrin de novo.</translation>
    </message>
    <message>
        <source>the lock file %1 could not be made</source>
        <translation>não foi possível criar o ficheiro de bloqueio %1</translation>
    </message>
</context>
<context>
    <name>SqliteJournal</name>
    <message>
        <source>unknown error</source>
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>%1 (the file is read-only to this user)</source>
        <translation>%1 (o ficheiro é só de leitura para este utilizador)</translation>
    </message>
    <message>
        <source>%1 (the folder %2 is read-only to this user)</source>
        <translation>%1 (a pasta %2 é só de leitura para este utilizador)</translation>
    </message>
    <message>
        <source>The journal %1 could not be opened: %2.</source>
        <translation>Não foi possível abrir o registo %1: %2.</translation>
    </message>
    <message>
        <source>no file is named</source>
        <translation>não é indicado nenhum ficheiro</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>não foi possível criar a pasta %1</translation>
    </message>
    <message>
        <source>Qt&apos;s SQLite driver is not installed (libqt6sql6-sqlite)</source>
        <translation>o controlador SQLite do Qt não está instalado (libqt6sql6-sqlite)</translation>
    </message>
    <message>
        <source>The journal %1 was left untouched: %2.</source>
        <translation>O registo %1 foi deixado como estava: %2.</translation>
    </message>
    <message>
        <source>it was written by a newer version of Kolbrin (journal format %1; this version knows up to %2)</source>
        <translation>foi escrito por uma versão mais recente do Kolbrin (formato de registo %1; esta versão conhece até ao %2)</translation>
    </message>
    <message>
        <source>it is not a Kolbrin journal but a database of another program</source>
        <translation>não é um registo do Kolbrin mas uma base de dados de outro programa</translation>
    </message>
    <message>
        <source>write-ahead logging could not be turned on (the file stays in mode &quot;%1&quot;; is it or its folder read-only?)</source>
        <translation>não foi possível ativar o registo antecipado (write-ahead logging) (o ficheiro continua no modo &quot;%1&quot;; o ficheiro ou a sua pasta são só de leitura?)</translation>
    </message>
    <message>
        <source>The journal %1 could not be brought up to date: %2.</source>
        <translation>Não foi possível atualizar o registo %1: %2.</translation>
    </message>
    <message>
        <source>it was written by a newer version of Kolbrin</source>
        <translation>foi escrito por uma versão mais recente do Kolbrin</translation>
    </message>
    <message>
        <source>The journal %1 could not take the reading: %2.</source>
        <translation>O registo %1 não conseguiu guardar a leitura: %2.</translation>
    </message>
    <message>
        <source>The journal %2 could not update reading %1: %3.</source>
        <translation>O registo %2 não conseguiu atualizar a leitura %1: %3.</translation>
    </message>
    <message>
        <source>there is no reading %1 in the journal</source>
        <translation>não existe a leitura %1 no registo</translation>
    </message>
    <message>
        <source>The journal %1 could not take the event: %2.</source>
        <translation>O registo %1 não conseguiu guardar o evento: %2.</translation>
    </message>
    <message>
        <source>The journal %1 could not be read: %2.</source>
        <translation>Não foi possível ler o registo %1: %2.</translation>
    </message>
    <message>
        <source>The journal %1 could not remove old entries: %2.</source>
        <translation>O registo %1 não conseguiu remover as entradas antigas: %2.</translation>
    </message>
    <message>
        <source>The journal %2 could not record the append to %1: %3.</source>
        <translation>O registo %2 não conseguiu anotar o acrescento a %1: %3.</translation>
    </message>
    <message>
        <source>The journal %2 could not mark append %1 done: %3.</source>
        <translation>O registo %2 não conseguiu marcar o acrescento %1 como feito: %3.</translation>
    </message>
    <message>
        <source>The journal %1 could not note what was sent: %2.</source>
        <translation>O registo %1 não conseguiu anotar o que foi enviado: %2.</translation>
    </message>
</context>
<context>
    <name>StagedFile</name>
    <message>
        <source>the temporary file was removed while it was made</source>
        <translation>o ficheiro temporário foi removido enquanto era criado</translation>
    </message>
    <message>
        <source>system error %1</source>
        <translation>erro do sistema %1</translation>
    </message>
    <message>
        <source>the leftover temporary file %1 could not be removed: %2</source>
        <translation>não foi possível remover o ficheiro temporário %1 que ficou para trás: %2</translation>
    </message>
</context>
<context>
    <name>TemplateLength</name>
    <message>
        <source>The body template (setting %1) is %2 characters long, more than the %3 characters a template may have</source>
        <translation>O formato das linhas (configuração %1) tem %2 caracteres, mais do que os %3 caracteres que um formato pode ter</translation>
    </message>
    <message>
        <source>The header template (setting %1) is %2 characters long, more than the %3 characters a template may have</source>
        <translation>O formato do cabeçalho (configuração %1) tem %2 caracteres, mais do que os %3 caracteres que um formato pode ter</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Kolbrin: the port is not open</source>
        <translation>Kolbrin: a porta não está aberta</translation>
    </message>
    <message>
        <source>Kolbrin: waiting for a terminal in the cradle</source>
        <translation>Kolbrin: à espera de um terminal no suporte</translation>
    </message>
    <message>
        <source>Kolbrin: a terminal is in the cradle</source>
        <translation>Kolbrin: há um terminal no suporte</translation>
    </message>
    <message>
        <source>Kolbrin: reading the terminal</source>
        <translation>Kolbrin: a ler o terminal</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Read data</source>
        <translation>Ler dados</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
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
        <translation>O programa do terminal foi parado: o envio de %1 tem de ser repetido antes de o terminal poder ser usado. Deixe o terminal no suporte e instale o programa de novo.</translation>
    </message>
    <message>
        <source>The terminal&apos;s own program may have been stopped: the upload of %1 must be repeated before the terminal can be used. Leave the terminal on its cradle and install the program again.</source>
        <translation>O programa do terminal pode ter sido parado: o envio de %1 tem de ser repetido antes de o terminal poder ser usado. Deixe o terminal no suporte e instale o programa de novo.</translation>
    </message>
    <message>
        <source>The terminal did not confirm the upload in %1 attempts. Some of its answers arrived damaged, so it may have taken the program after all; sending it again does no harm.</source>
        <translation>O terminal não confirmou o envio em %1 tentativas. Algumas das suas respostas chegaram danificadas, por isso pode ter recebido o programa na mesma; enviá-lo de novo não faz mal.</translation>
    </message>
    <message>
        <source>The terminal did not confirm the upload in %1 attempts.</source>
        <translation>O terminal não confirmou o envio em %1 tentativas.</translation>
    </message>
</context>
<context>
    <name>ViewFile</name>
    <message>
        <source>it is a folder</source>
        <translation>é uma pasta</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>não é um ficheiro normal</translation>
    </message>
    <message>
        <source>it holds %1 MB, more than the %2 MB the view takes</source>
        <translation>tem %1 MB, mais do que os %2 MB que a janela aceita</translation>
    </message>
    <message>
        <source>it holds more than the %1 MB the view takes</source>
        <translation>tem mais do que os %1 MB que a janela aceita</translation>
    </message>
</context>
<context>
    <name>VorlakLibrary</name>
    <message>
        <source>%1: not there</source>
        <translation>%1: não existe</translation>
    </message>
    <message>
        <source>the system&apos;s library search path: %1</source>
        <translation>o caminho de procura de bibliotecas do sistema: %1</translation>
    </message>
    <message>
        <source>the program&apos;s folder</source>
        <translation>a pasta do programa</translation>
    </message>
    <message>
        <source>The communication library %1 could not be loaded, so no terminal can be reached.

Looked for it in:
  %2

Put %1 in %3 and start the program again.</source>
        <translation>Não foi possível carregar a biblioteca de comunicações %1, por isso nenhum terminal pode ser contactado.

Procurada em:
  %2

Ponha %1 em %3 e inicie o programa de novo.</translation>
    </message>
    <message>
        <source>The communication library %1 could not be found, so no terminal can be reached.

Looked for it in:
  %2

Put %1 in %3 and start the program again.</source>
        <translation>Não foi possível encontrar a biblioteca de comunicações %1, por isso nenhum terminal pode ser contactado.

Procurada em:
  %2

Ponha %1 em %3 e inicie o programa de novo.</translation>
    </message>
    <message>
        <source>The communication library %1 does not provide the function %2, so the commands that need it report a communication error.

Install a complete copy of the library and start the program again.</source>
        <translation>A biblioteca de comunicações %1 não tem a função %2, por isso os comandos que precisam dela dão erro de comunicações.

Instale uma cópia completa da biblioteca e inicie o programa de novo.</translation>
    </message>
    <message>
        <source>The communication library %1 does not provide the functions %2, so the commands that need them report a communication error.

Install a complete copy of the library and start the program again.</source>
        <translation>A biblioteca de comunicações %1 não tem as funções %2, por isso os comandos que precisam delas dão erro de comunicações.

Instale uma cópia completa da biblioteca e inicie o programa de novo.</translation>
    </message>
</context>
<context>
    <name>X11KeystrokeSink</name>
    <message>
        <source>Keystroke output is not available: %1</source>
        <translation>A saída por teclas não está disponível: %1</translation>
    </message>
    <message>
        <source>the keyboard map of the X display cannot be read</source>
        <translation>não é possível ler o mapa de teclado do ecrã X</translation>
    </message>
    <message>
        <source>Keystroke output cannot type this text: it needs %1 keys that the keyboard map lacks (%2), but only %3 spare key codes are free</source>
        <translation>A saída por teclas não consegue escrever este texto: precisa de %1 teclas que faltam no mapa de teclado (%2), mas só há %3 códigos de tecla livres</translation>
    </message>
    <message>
        <source>this is a Wayland session without X11 (WAYLAND_DISPLAY is set, DISPLAY is not); typing into other applications needs an X11 session or XWayland</source>
        <translation>esta é uma sessão Wayland sem X11 (WAYLAND_DISPLAY está definido, DISPLAY não); escrever noutras aplicações precisa de uma sessão X11 ou de XWayland</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>não há ecrã X (DISPLAY não está definido)</translation>
    </message>
    <message>
        <source>Keystroke output cannot type the character %1 (keystroke %2 of %3)</source>
        <translation>A saída por teclas não consegue escrever o carácter %1 (tecla %2 de %3)</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; cannot be opened</source>
        <translation>não é possível abrir o ecrã X &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the keyboard map has no %1 key</source>
        <translation>o mapa de teclado não tem a tecla %1</translation>
    </message>
    <message>
        <source>the X server refused to change the keyboard map (X error %1)</source>
        <translation>o servidor X recusou alterar o mapa de teclado (erro X %1)</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; does not accept typed input (XTEST)</source>
        <translation>o ecrã X &quot;%1&quot; não aceita teclas simuladas (XTEST)</translation>
    </message>
    <message>
        <source>Keystroke output stopped after %1 of %2 keystrokes: the key &quot;%3&quot; could not be sent</source>
        <translation>A saída por teclas parou depois de %1 de %2 teclas: não foi possível enviar a tecla &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Keystroke output may be incomplete: the X server reported an error while typing (X error %1)</source>
        <translation>A saída por teclas pode estar incompleta: o servidor X indicou um erro durante a escrita (erro X %1)</translation>
    </message>
</context>
</TS>
