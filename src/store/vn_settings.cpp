// The settings blocks, kept in the INI file $XDG_CONFIG_HOME/karumio/karumio.ini with one
// readable key per field. Texts are stored as Unicode (UTF-8) with \r, \n, \t and \\ escaped,
// so that a two-line department stays on one line of the file.
//
// The file is read once (VN_ReadFaxFileInfo, or the first Get) and written whole, atomically,
// on every Set. A key that is missing or unreadable gives its default; a block holding values
// that the windows cannot use (a display item count of 9, a line type of 7) is handed out with
// the defaults instead, so that no window indexes past its lists.
#include "vn.h"

#include "atomicwrite.h"
#include "cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace {

constexpr int kReadInfoSlots = 10;
constexpr qint64 kLargestIniFile = 1024 * 1024;

struct Settings {
    WinInfo win;
    TovraInfo tovra;
    DispInfo disp;
    DefaultInfo defaults;
    KeyWordInfo keywords;
    int16_t csvWriteKind;
    int16_t printOrder;
    int16_t readInfoCount;
    int16_t readMode;
    std::array<ReadInfo, kReadInfoSlots> readInfo;
};

using Section = std::map<QString, QString>;
using IniData = std::map<QString, Section>;

WinInfo defaultWinInfo() { return WinInfo{-1, -1, 0, 0, 0}; }

DispInfo defaultDispInfo()
{
    DispInfo d{};
    d.count = 4;
    d.codes[0] = 2;
    d.codes[1] = 5;
    d.codes[2] = 4;
    d.codes[3] = 6;
    return d;
}

Settings defaultSettings()
{
    Settings s;
    std::memset(&s, 0, sizeof s);
    s.win = defaultWinInfo();
    s.tovra.offerImport = 1;
    s.disp = defaultDispInfo();
    return s;
}

// ---- What the windows get ---------------------------------------------------------------

DispInfo usable(const DispInfo& d)
{
    if (d.count < 1 || d.count > 7)
        return defaultDispInfo();
    for (int i = 0; i < d.count; ++i) {
        if (d.codes[i] < 2 || d.codes[i] > 8)
            return defaultDispInfo();
    }
    return d;
}

DefaultInfo usable(const DefaultInfo& d)
{
    DefaultInfo u = d;
    if (u.naisen < 0 || u.naisen > 2)
        u.naisen = 0;
    if (u.comMode < 0 || u.comMode > 2)
        u.comMode = 0;
    if (u.sendOption < 0 || u.sendOption > 2)
        u.sendOption = 0;
    if (u.relayOutput < 0 || u.relayOutput > 1)
        u.relayOutput = 0;
    return u;
}

KeyWordInfo usable(const KeyWordInfo& k)
{
    KeyWordInfo u = k;
    if (u.count < 0 || u.count > 10)
        u.count = 0;
    return u;
}

ReadInfo usable(const ReadInfo& r)
{
    bool ok = r.itemCount >= 0 && r.itemCount <= 14;
    for (int i = 0; ok && i < r.itemCount; ++i)
        ok = r.items[i] >= 1 && r.items[i] <= 14;
    if (ok)
        return r;
    ReadInfo empty;
    std::memset(&empty, 0, sizeof empty);
    return empty;
}

int16_t usableFormatCount(int16_t count)
{
    return count >= 0 && count <= kReadInfoSlots ? count : 0;
}

// ---- The INI text -----------------------------------------------------------------------

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == u'r') {
            out += u'\r';
        } else if (n == u'n') {
            out += u'\n';
        } else if (n == u't') {
            out += u'\t';
        } else if (n == u'x' && i + 2 < text.size()) {
            bool ok = false;
            const int value = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(value));
                i += 2;
            } else {
                out += n;
            }
        } else {
            out += n;   // "\\" and any other escaped character stand for themselves
        }
    }
    return out;
}

IniData parseIni(const QByteArray& bytes)
{
    IniData data;
    Section* section = nullptr;
    const QString text = QString::fromUtf8(bytes);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = &data[trimmed.mid(1, trimmed.size() - 2).trimmed()];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!section || eq <= 0)
            continue;
        (*section)[line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    return data;
}

class IniReader {
public:
    explicit IniReader(const IniData& data) : data_(data) {}

    int16_t number(const QString& section, const QString& key, int16_t fallback) const
    {
        const QString* v = value(section, key);
        if (!v)
            return fallback;
        bool ok = false;
        const int n = v->trimmed().toInt(&ok);
        return ok && n >= INT16_MIN && n <= INT16_MAX ? int16_t(n) : fallback;
    }

    // A text into a field of `width` bytes (at most width - 1 bytes and a NUL).
    void text(const QString& section, const QString& key, char* field, std::size_t width) const
    {
        if (const QString* v = value(section, key))
            setFieldText(unescape(*v), field, width - 1);
    }

private:
    const QString* value(const QString& section, const QString& key) const
    {
        const auto s = data_.find(section);
        if (s == data_.end())
            return nullptr;
        const auto k = s->second.find(key);
        return k == s->second.end() ? nullptr : &k->second;
    }

    const IniData& data_;
};

class IniWriter {
public:
    void section(const QString& name)
    {
        if (!text_.isEmpty())
            text_ += u'\n';
        text_ += u'[' + name + QStringLiteral("]\n");
    }
    void number(const QString& key, int value) { text_ += key + u'=' + QString::number(value) + u'\n'; }
    void text(const QString& key, const char* field, std::size_t width)
    {
        text_ += key + u'=' + escape(fieldText(field, width)) + u'\n';
    }
    QByteArray bytes() const { return text_.toUtf8(); }

private:
    QString text_;
};

QString key(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// Sections and keys: one per field, named for what the field holds.
const QString kWindow = QStringLiteral("Window");
const QString kSpeedDial = QStringLiteral("SpeedDialImport");
const QString kDisplay = QStringLiteral("DisplayItems");
const QString kDefaults = QStringLiteral("DefaultValues");
const QString kHistory = QStringLiteral("SearchHistory");
const QString kCsvWrite = QStringLiteral("CsvWrite");
const QString kPrint = QStringLiteral("Print");
const QString kCsvRead = QStringLiteral("CsvRead");
QString formatSection(int slot) { return QStringLiteral("CsvFormat") + QString::number(slot); }

struct DefaultText {
    const char* key;
    std::size_t offset;
    std::size_t width;
};
const DefaultText kDefaultTexts[] = {
    {"Department", offsetof(DefaultInfo, busho), sizeof(DefaultInfo::busho)},
    {"FaxNumber", offsetof(DefaultInfo, faxNo), sizeof(DefaultInfo::faxNo)},
    {"TelNumber", offsetof(DefaultInfo, telNo), sizeof(DefaultInfo::telNo)},
    {"Email", offsetof(DefaultInfo, email), sizeof(DefaultInfo::email)},
    {"Memo", offsetof(DefaultInfo, memo), sizeof(DefaultInfo::memo)},
    {"BoxNumber", offsetof(DefaultInfo, boxNo), sizeof(DefaultInfo::boxNo)},
    {"BoxPassword", offsetof(DefaultInfo, boxPass), sizeof(DefaultInfo::boxPass)},
    {"RelayStationId", offsetof(DefaultInfo, relayId), sizeof(DefaultInfo::relayId)},
    {"BroadcastList", offsetof(DefaultInfo, dohoList), sizeof(DefaultInfo::dohoList)},
};

Settings settingsFrom(const IniData& data)
{
    const IniReader ini(data);
    Settings s = defaultSettings();

    s.win.left = ini.number(kWindow, QStringLiteral("Left"), s.win.left);
    s.win.top = ini.number(kWindow, QStringLiteral("Top"), s.win.top);
    s.win.width = ini.number(kWindow, QStringLiteral("Width"), s.win.width);
    s.win.height = ini.number(kWindow, QStringLiteral("Height"), s.win.height);
    s.win.state = ini.number(kWindow, QStringLiteral("State"), s.win.state);

    s.tovra.offerImport = ini.number(kSpeedDial, QStringLiteral("OfferImport"), s.tovra.offerImport);
    for (int i = 0; i < 7; ++i)
        s.tovra.reserved[i] = ini.number(kSpeedDial, key("Reserved", i + 1), 0);

    s.disp.count = ini.number(kDisplay, QStringLiteral("Count"), s.disp.count);
    for (int i = 0; i < 7; ++i)
        s.disp.codes[i] = ini.number(kDisplay, key("Item", i + 1), s.disp.codes[i]);
    for (int i = 0; i < 9; ++i)
        s.disp.widths[i] = ini.number(kDisplay, key("ColumnWidth", i + 1), 0);

    s.defaults.naisen = ini.number(kDefaults, QStringLiteral("LineType"), 0);
    s.defaults.comMode = ini.number(kDefaults, QStringLiteral("CommMode"), 0);
    s.defaults.sendOption = ini.number(kDefaults, QStringLiteral("SendOption"), 0);
    s.defaults.relayOutput = ini.number(kDefaults, QStringLiteral("RelayOutput"), 0);
    char* defaults = reinterpret_cast<char*>(&s.defaults);
    for (const DefaultText& t : kDefaultTexts)
        ini.text(kDefaults, QLatin1String(t.key), defaults + t.offset, t.width);

    s.keywords.count = ini.number(kHistory, QStringLiteral("Count"), 0);
    for (int i = 0; i < 10; ++i)
        ini.text(kHistory, key("Keyword", i + 1), s.keywords.keywords[i], sizeof s.keywords.keywords[i]);

    s.csvWriteKind = ini.number(kCsvWrite, QStringLiteral("Order"), 0);
    s.printOrder = ini.number(kPrint, QStringLiteral("Order"), 0);
    s.readInfoCount = ini.number(kCsvRead, QStringLiteral("FormatCount"), 0);
    s.readMode = ini.number(kCsvRead, QStringLiteral("Mode"), 0);
    for (int slot = 0; slot < kReadInfoSlots; ++slot) {
        ReadInfo& r = s.readInfo[std::size_t(slot)];
        const QString section = formatSection(slot);
        ini.text(section, QStringLiteral("Name"), r.name, sizeof r.name);
        r.itemCount = ini.number(section, QStringLiteral("ItemCount"), 0);
        for (int i = 0; i < 14; ++i)
            r.items[i] = ini.number(section, key("Item", i + 1), 0);
    }
    return s;
}

QByteArray iniText(const Settings& s)
{
    IniWriter ini;
    ini.section(kWindow);
    ini.number(QStringLiteral("Left"), s.win.left);
    ini.number(QStringLiteral("Top"), s.win.top);
    ini.number(QStringLiteral("Width"), s.win.width);
    ini.number(QStringLiteral("Height"), s.win.height);
    ini.number(QStringLiteral("State"), s.win.state);

    ini.section(kSpeedDial);
    ini.number(QStringLiteral("OfferImport"), s.tovra.offerImport);
    for (int i = 0; i < 7; ++i)
        ini.number(key("Reserved", i + 1), s.tovra.reserved[i]);

    ini.section(kDisplay);
    ini.number(QStringLiteral("Count"), s.disp.count);
    for (int i = 0; i < 7; ++i)
        ini.number(key("Item", i + 1), s.disp.codes[i]);
    for (int i = 0; i < 9; ++i)
        ini.number(key("ColumnWidth", i + 1), s.disp.widths[i]);

    ini.section(kDefaults);
    ini.number(QStringLiteral("LineType"), s.defaults.naisen);
    ini.number(QStringLiteral("CommMode"), s.defaults.comMode);
    ini.number(QStringLiteral("SendOption"), s.defaults.sendOption);
    ini.number(QStringLiteral("RelayOutput"), s.defaults.relayOutput);
    const char* defaults = reinterpret_cast<const char*>(&s.defaults);
    for (const DefaultText& t : kDefaultTexts)
        ini.text(QLatin1String(t.key), defaults + t.offset, t.width);

    ini.section(kHistory);
    ini.number(QStringLiteral("Count"), s.keywords.count);
    for (int i = 0; i < 10; ++i)
        ini.text(key("Keyword", i + 1), s.keywords.keywords[i], sizeof s.keywords.keywords[i]);

    ini.section(kCsvWrite);
    ini.number(QStringLiteral("Order"), s.csvWriteKind);
    ini.section(kPrint);
    ini.number(QStringLiteral("Order"), s.printOrder);
    ini.section(kCsvRead);
    ini.number(QStringLiteral("FormatCount"), s.readInfoCount);
    ini.number(QStringLiteral("Mode"), s.readMode);
    for (int slot = 0; slot < kReadInfoSlots; ++slot) {
        const ReadInfo& r = s.readInfo[std::size_t(slot)];
        ini.section(formatSection(slot));
        ini.text(QStringLiteral("Name"), r.name, sizeof r.name);
        ini.number(QStringLiteral("ItemCount"), r.itemCount);
        for (int i = 0; i < 14; ++i)
            ini.number(key("Item", i + 1), r.items[i]);
    }
    return ini.bytes();
}

// ---- The file ---------------------------------------------------------------------------

QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/karumio/karumio.ini");
}

std::optional<Settings>& loadedSettings()
{
    static std::optional<Settings> settings;
    return settings;
}

// Reads the file into memory; a missing, unreadable, oversized or garbled file gives
// defaults for whatever it does not hold.
int16_t loadSettings()
{
    auto& loaded = loadedSettings();
    loaded = defaultSettings();
    const QString path = iniPath();
    if (!QFileInfo::exists(path))
        return kVnOk;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestIniFile)
        return kVnCannotRead;
    loaded = settingsFrom(parseIni(file.read(std::min(file.size(), kLargestIniFile))));
    return kVnOk;
}

Settings& settings()
{
    if (!loadedSettings())
        loadSettings();
    return *loadedSettings();
}

// Writes the file. Memory then holds what the file holds, so a Get after a Set gives the same
// block as a Get in the next run (bytes after a text's NUL are not kept).
int16_t saveSettings()
{
    const QByteArray text = iniText(settings());
    *loadedSettings() = settingsFrom(parseIni(text));
    const QString path = iniPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return kVnWriteFailed;
    // On a full disk the previous file stays as it was and the settings of this run stay in
    // memory.
    return writeFileAtomically(path, text) ? kVnOk : kVnWriteFailed;
}

bool isSlot(int16_t slot) { return slot >= 0 && slot < kReadInfoSlots; }

} // namespace

int16_t VN_ReadFaxFileInfo() { return loadSettings(); }
int16_t VN_WriteFaxFileInfo() { return saveSettings(); }

int16_t VN_IniInfoGetWinInfo(WinInfo& info)
{
    info = settings().win;
    return kVnOk;
}

int16_t VN_IniInfoSetWinInfo(const WinInfo& info)
{
    settings().win = info;
    return saveSettings();
}

int16_t VN_IniInfoGetTovraInfo(TovraInfo& info)
{
    info = settings().tovra;
    return kVnOk;
}

int16_t VN_IniInfoSetTovraInfo(const TovraInfo& info)
{
    settings().tovra = info;
    return saveSettings();
}

int16_t VN_IniInfoGetDispInfo(DispInfo& info)
{
    info = usable(settings().disp);
    return kVnOk;
}

int16_t VN_IniInfoSetDispInfo(const DispInfo& info)
{
    settings().disp = info;
    return saveSettings();
}

int16_t VN_IniInfoGetDefaultInfo(DefaultInfo& info)
{
    info = usable(settings().defaults);
    return kVnOk;
}

int16_t VN_IniInfoSetDefaultInfo(const DefaultInfo& info)
{
    settings().defaults = info;
    return saveSettings();
}

int16_t VN_IniInfoGetKeyWordInfo(KeyWordInfo& info)
{
    info = usable(settings().keywords);
    return kVnOk;
}

int16_t VN_IniInfoSetKeyWordInfo(const KeyWordInfo& info)
{
    settings().keywords = info;
    return saveSettings();
}

int16_t VN_IniInfoGetCSVWriteKind(int16_t& kind)
{
    kind = settings().csvWriteKind;
    return kVnOk;
}

int16_t VN_IniInfoSetCSVWriteKind(int16_t kind)
{
    settings().csvWriteKind = kind;
    return saveSettings();
}

int16_t VN_IniInfoGetPrintInfo(int16_t& order)
{
    order = settings().printOrder;
    return kVnOk;
}

int16_t VN_IniInfoSetPrintInfo(int16_t order)
{
    settings().printOrder = order;
    return saveSettings();
}

int16_t VN_IniInfoGetReadInfo(int16_t slot, ReadInfo& info)
{
    if (!isSlot(slot))
        return kVnBadArgument;
    info = usable(settings().readInfo[std::size_t(slot)]);
    return kVnOk;
}

int16_t VN_IniInfoSetReadInfo(int16_t slot, const ReadInfo& info)
{
    if (!isSlot(slot))
        return kVnBadArgument;
    settings().readInfo[std::size_t(slot)] = info;
    return saveSettings();
}

int16_t VN_IniInfoGetReadInfoNum(int16_t& count)
{
    count = usableFormatCount(settings().readInfoCount);
    return kVnOk;
}

int16_t VN_IniInfoSetReadInfoNum(int16_t count)
{
    settings().readInfoCount = count;
    return saveSettings();
}

int16_t VN_IniInfoGetReadInfoName(int16_t slot, char* buffer)
{
    if (!isSlot(slot) || !buffer)
        return kVnBadArgument;
    const ReadInfo info = usable(settings().readInfo[std::size_t(slot)]);
    const QByteArray name = toSjis(fieldText(info.name, sizeof info.name));
    const std::size_t n = std::min<std::size_t>(std::size_t(name.size()), sizeof info.name - 1);
    std::memcpy(buffer, name.constData(), n);
    buffer[n] = '\0';
    return kVnOk;
}

int16_t VN_IniInfoGetReadMode(int16_t& mode)
{
    mode = settings().readMode;
    return kVnOk;
}

int16_t VN_IniInfoSetReadMode(int16_t mode)
{
    settings().readMode = mode;
    return saveSettings();
}
