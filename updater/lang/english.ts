<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>About</name>
    <message>
        <source>Sorbe-Updater :: О программе</source>
        <translation>Sorbe-Updater :: About</translation>
    </message>
    <message>
        <source>Больше информации по ссылке</source>
        <translation>more info at</translation>
    </message>
    <message>
        <source>Sorbe-Updater ver.: </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Sorbe-Updater&lt;/b&gt; installs and updates the Sorbe collection of CSL aircraft models for X-Plane.&lt;/p&gt;&lt;p&gt;Collection: the Sorbe package team.&lt;br&gt;Programming: the X-Wemp developers.&lt;br&gt;Build: Qt 5, CMake.&lt;/p&gt;&lt;p&gt;Contact and news: &lt;a href="http://sorbe.invalid/"&gt;http://sorbe.invalid/&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Index</name>
    <message>
        <source>Индексирование:</source>
        <translation>Indexing:</translation>
    </message>
    <message>
        <source>sorbe-indexes.idx</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: Не могу записать файл на ваш компьютер - %1 : %2.</source>
        <translation>Error: I can't write file on your computer - %1 : %2.</translation>
    </message>
    <message>
        <source>Скачиваем индексный файл с сервера "%1" ...</source>
        <translation>Downloading index file from server : %1...</translation>
    </message>
    <message>
        <source>Ошибка : %1.</source>
        <translation>Error: %1.</translation>
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>OK!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: Индексный файл имеет нулевой размер! %1</source>
        <translation>Error: Index file have NULL size %1</translation>
    </message>
    <message>
        <source>Ошибка: Индексный файл имеет не верный формат!</source>
        <translation>Error: Index file have Wrong format!</translation>
    </message>
    <message>
        <source>Ошибка: Неполная строка в индексном файле: %1</source>
        <translation>Error: Incomplete line in index file: %1</translation>
    </message>
    <message>
        <source>Ошибка: Слишком длинная строка в индексном файле пропущена.</source>
        <translation>Error: An over-long line in the index file was skipped.</translation>
    </message>
    <message>
        <source>Подождите...</source>
        <translation>Please Wait...</translation>
    </message>
    <message>
        <source>Установлено</source>
        <translation>It Is Installed</translation>
    </message>
    <message>
        <source>Требует обновления</source>
        <translation>Need Update</translation>
    </message>
    <message>
        <source>Не установлено</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: Недопустимый путь в индексном файле: %1</source>
        <translation>Error: Invalid path in index file: %1</translation>
    </message>
    <message>
        <source>Индексация завершена!</source>
        <translation>End of Index!</translation>
    </message>
    <message>
        <source>Для полного обновления вам необходимо загрузить %1 MB из %2 MB</source>
        <translation>For full Update you need download %1 of %2 MB</translation>
    </message>
    <message>
        <source>Выделите необходимые пакеты Sorbe моделей в списке и нажмите "Обновить".</source>
        <translation>Select the necessary Sorbe packages in list and press "Update".</translation>
    </message>
    <message>
        <source>Поздравляем!, У вас имеется полная последняя версия пакетов Sorbe моделей.</source>
        <translation>Congratulation!, You have full last version of Sorbe packages.</translation>
    </message>
    <message>
        <source>Невозможно выполнить индексацию!</source>
        <translation>Unable to Index!</translation>
    </message>
    <message>
        <source>Ошибка: Сервер молчит дольше %1 с, передача прервана.</source>
        <translation>Error: The server was silent for more than %1 s, transfer stopped.</translation>
    </message>
    <message>
        <source>Ошибка: Строка пропущена, её пакет не прочитан: %1</source>
        <translation>Error: Line skipped, its package was not read: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Выделить Все</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Информация</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Sorbe-Updater, Ver.:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Укажите путь к файлу X-Plane.exe и нажмите "Индексировать"</source>
        <translation>Select the X-Plane.exe file and press "Index"</translation>
    </message>
    <message>
        <source>для индексирования и определения файлов, нуждающихся в обновлении.</source>
        <translation>for indexing and determinations of the files, needing for updating.</translation>
    </message>
    <message>
        <source>Укажите путь к файлу X-Plane.exe</source>
        <translation>Select the Path to file X-Plane.exe</translation>
    </message>
    <message>
        <source>X-Plane.exe (X-Plane.exe)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: В выбранной версии X-Plane не установлен плагин X-Wemp!</source>
        <translation>In selected versions of X-Plane is not installed plugin X-Wemp!</translation>
    </message>
    <message>
        <source>Внимание! Данная функция предназначена для профессионального использования. Возможно программа станет неработоспособной!</source>
        <translation>Attention! Given function is intended for professional use. Possible, the program will become disabled!</translation>
    </message>
    <message>
        <source>Sorbe-Updater :: Выберите папку X-Plane</source>
        <translation>Select install path</translation>
    </message>
    <message>
        <source>Sorbe-Updater</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Путь Установки</source>
        <translation>Set Install Path</translation>
    </message>
    <message>
        <source>Выберите путь для установки Sorbe-Package</source>
        <translation>Select Install Path</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Настройки программы</source>
        <translation>Settings of Programm</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>О программе</source>
        <translation>About it</translation>
    </message>
    <message>
        <source>Информация об этой программе...</source>
        <translation>About of this programm...</translation>
    </message>
    <message>
        <source>Ctrl+/</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>About Qt</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Set Custom Path</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>logo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Путь Установки:</source>
        <translation>Path for Install:</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;p&gt;Выбрать путь для установки пакетов &lt;b&gt;Sorbe&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Select path for install &lt;b&gt;Sorbe Package&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Обзор</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>&lt;p&gt;Лог работы программы&lt;/p&gt;</source>
        <translation>&lt;p&gt;Log of working program&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Вы можете очистить лог, выбрав в контекстном меню пункт "Очистить"</source>
        <translation>You can clear log. Check "ContextMenu"</translation>
    </message>
    <message>
        <source>Список пакетов Sorbe, доступных на сервере:</source>
        <translation>List of  Sorbe-Packages, available on server:</translation>
    </message>
    <message>
        <source>#ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Название</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Инфо</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Размер (MB)</source>
        <translation>Size of MB</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>&lt;p&gt;Выделите необходимые пакеты &lt;b&gt;Sorbe&lt;/b&gt; и нажмите Обновить&lt;/p&gt;</source>
        <translation>&lt;p&gt;Select necessary &lt;b&gt;Sorbe-Packages&lt;/b&gt; and press "Update"&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Выделить пакеты &lt;b&gt;Sorbe&lt;/b&gt; в списке (Ctrl+A)&lt;/p&gt;</source>
        <translation>&lt;p&gt;Select All &lt;b&gt;Sorbe-Packages&lt;/b&gt; in list (Ctrl+A)&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Прервать текущее действие</source>
        <translation>Cancel current action</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Индексация ваших файлов (Ctrl+I)</source>
        <translation>Indexing of your files (Ctrl+I)</translation>
    </message>
    <message>
        <source>Индексировать</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&lt;p&gt;Запустить обновление выделенных пакетов &lt;b&gt;Sorbe&lt;/b&gt; (Ctrl+U)&lt;/p&gt;</source>
        <translation>&lt;p&gt;Start Update &lt;b&gt;Sorbe-Packages &lt;/b&gt; (Ctrl+U)&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Ctrl+U</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>C:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>X-Plane</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Resources</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>plugins</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>X-Wemp Resources</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>CSL</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Resources/plugins/X-Wemp Resources/CSL</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>http://packages.sorbe.invalid/package/</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sorbe-Updater :: Settings</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Сервер 1:</source>
        <translation>Server1:</translation>
    </message>
    <message>
        <source>Сервер 2:</source>
        <translation>Server2:</translation>
    </message>
    <message>
        <source>Сервер 3:</source>
        <translation>Server3:</translation>
    </message>
    <message>
        <source>Сервер 4:</source>
        <translation>Server4:</translation>
    </message>
    <message>
        <source>Используется</source>
        <translation>Used this Server</translation>
    </message>
    <message>
        <source>Выделенный галочкой сервер, будет использоватся программой</source>
        <translation>Programm will use  selected server</translation>
    </message>
    <message>
        <source>Адрес сервера #2</source>
        <translation>Addres of server</translation>
    </message>
    <message>
        <source>Адрес сервера #3</source>
        <translation>Addres of server</translation>
    </message>
    <message>
        <source>Адрес сервера #4</source>
        <translation>Addres of server</translation>
    </message>
    <message>
        <source>&lt;p&gt;Введите адрес сервера Установки /Обновления Sorbe-Package...&lt;/p&gt;</source>
        <translation>&lt;p&gt;Enter adress of server...&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Языки</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Английский</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Нажмите для отмены введеных изменений</source>
        <translation>Press for Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Нажмите для подтверждения введеных изменений</source>
        <translation>Press for Save Settings</translation>
    </message>
    <message>
        <source>sorbe-indexes.idx</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>Ошибка: Недопустимый путь в индексном файле: %1</source>
        <translation>Error: Invalid path in index file: %1</translation>
    </message>
    <message>
        <source>/</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: Не могу записать файл на ваш компьютер - %1 : %2.</source>
        <translation>Error: I can't write file on your computer - %1 : %2.</translation>
    </message>
    <message>
        <source>Обновляем: %1...</source>
        <translation>Updating: %1...</translation>
    </message>
    <message>
        <source>Ошибка : %1.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK!</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Операция прервана пользователем! Подождите...</source>
        <translation>Canceling by user! Wait...</translation>
    </message>
    <message>
        <source>Обновление завершено!</source>
        <translation>Updating is done!</translation>
    </message>
    <message>
        <source>Ошибка: Получено %1 байт вместо %2: %3</source>
        <translation>Error: Received %1 bytes instead of %2: %3</translation>
    </message>
    <message>
        <source>Ошибка: Сервер молчит дольше %1 с, передача прервана: %2</source>
        <translation>Error: The server was silent for more than %1 s, transfer stopped: %2</translation>
    </message>
</context>
<context>
    <name>info</name>
    <message>
        <source>Sorbe-Updater :: Info</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Информация о выбранном пакете &lt;strong&gt;Sorbe&lt;/strong&gt;:</source>
        <translation>Info about selected &lt;strong&gt;Sorbe-Package&lt;/strong&gt;:</translation>
    </message>
    <message>
        <source>Информация о выбранном пакете Sorbe</source>
        <translation>Info about selected Sorbe-Package</translation>
    </message>
    <message>
        <source>&lt;p&gt;Из этого информационного окна вы можете узнать больше о выбранном пакете Sorbe.&lt;/p&gt;&lt;p&gt;Более подробно узнать о пакетах Sorbe для X-Plane можно узнать на сайте Sorbe Package.&lt;/p&gt;</source>
        <translation>&lt;p&gt;More about the Sorbe packages for X-Plane: &lt;a href="http://sorbe.invalid/"&gt;http://sorbe.invalid/&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Нажмите для закрытия окна</source>
        <translation>Press for close window</translation>
    </message>
    <message>
        <source>/sorbe-info.info</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Информация отсутствует...</source>
        <translation>Information not available...</translation>
    </message>
</context>
</TS>