// The settings blocks, kept in the INI file $XDG_CONFIG_HOME/karumio/karumio.ini with one
// readable key per field (the table of keys below; the text of the file is inicodec's). Texts
// are stored as Unicode (UTF-8) with \r, \n, \t and \\ escaped, so that a two-line department
// stays on one line of the file.
//
// The file is read once (VN_ReadFaxFileInfo, or the first Get) and written whole, atomically,
// on every Set. A key that is missing or unreadable gives its default; a block holding values
// that the windows cannot use (a display item count of 9, a line type of 7) is handed out with
// the defaults instead, so that no window indexes past its lists.
#include "vn.h"

#include "atomicwrite.h"
#include "cp932.h"
#include "csvlayout.h"
#include "inicodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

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
        ok = isFormatCode(r.items[i]);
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

// ---- The keys ---------------------------------------------------------------------------

// Every field of the blocks has a key of its own, named for what it holds; a field of several
// values has numbered keys (Item1, Item2, ...). The file lists the sections and keys in the
// order of this table, then the CSV read formats, one section each (CsvFormat0 ... 9).
enum class Kind { Number, Text };

struct Key {
    const char* section;
    const char* name;
    Kind kind;
    std::size_t offset;     // of the (first) value: in Settings, or in ReadInfo for a format
    int count;              // 1, or the values of a numbered key
    std::size_t stride;     // bytes from one value to the next
    std::size_t width;      // a text's bytes
};

#define NUMBER(section, name, member) {section, name, Kind::Number, offsetof(Settings, member), 1, 0, 0}
#define NUMBERS(section, name, member, n) \
    {section, name, Kind::Number, offsetof(Settings, member), n, sizeof(int16_t), 0}
#define TEXT(section, name, member) \
    {section, name, Kind::Text, offsetof(Settings, member), 1, 0, sizeof(std::declval<Settings&>().member)}

const Key kKeys[] = {
    NUMBER("Window", "Left", win.left),
    NUMBER("Window", "Top", win.top),
    NUMBER("Window", "Width", win.width),
    NUMBER("Window", "Height", win.height),
    NUMBER("Window", "State", win.state),
    NUMBER("SpeedDialImport", "OfferImport", tovra.offerImport),
    NUMBERS("SpeedDialImport", "Reserved", tovra.reserved, 7),
    NUMBER("DisplayItems", "Count", disp.count),
    NUMBERS("DisplayItems", "Item", disp.codes, 7),
    NUMBERS("DisplayItems", "ColumnWidth", disp.widths, 9),
    NUMBER("DefaultValues", "LineType", defaults.naisen),
    NUMBER("DefaultValues", "CommMode", defaults.comMode),
    NUMBER("DefaultValues", "SendOption", defaults.sendOption),
    NUMBER("DefaultValues", "RelayOutput", defaults.relayOutput),
    TEXT("DefaultValues", "Department", defaults.busho),
    TEXT("DefaultValues", "FaxNumber", defaults.faxNo),
    TEXT("DefaultValues", "TelNumber", defaults.telNo),
    TEXT("DefaultValues", "Email", defaults.email),
    TEXT("DefaultValues", "Memo", defaults.memo),
    TEXT("DefaultValues", "BoxNumber", defaults.boxNo),
    TEXT("DefaultValues", "BoxPassword", defaults.boxPass),
    TEXT("DefaultValues", "RelayStationId", defaults.relayId),
    TEXT("DefaultValues", "BroadcastList", defaults.dohoList),
    NUMBER("SearchHistory", "Count", keywords.count),
    {"SearchHistory", "Keyword", Kind::Text, offsetof(Settings, keywords.keywords), 10,
     sizeof(KeyWordInfo::keywords[0]), sizeof(KeyWordInfo::keywords[0])},
    NUMBER("CsvWrite", "Order", csvWriteKind),
    NUMBER("Print", "Order", printOrder),
    NUMBER("CsvRead", "FormatCount", readInfoCount),
    NUMBER("CsvRead", "Mode", readMode),
};

#undef NUMBER
#undef NUMBERS
#undef TEXT

// The keys of one CSV read format, in its section.
const Key kFormatKeys[] = {
    {nullptr, "Name", Kind::Text, offsetof(ReadInfo, name), 1, 0, sizeof(ReadInfo::name)},
    {nullptr, "ItemCount", Kind::Number, offsetof(ReadInfo, itemCount), 1, 0, 0},
    {nullptr, "Item", Kind::Number, offsetof(ReadInfo, items), 14, sizeof(int16_t), 0},
};

QString formatSection(int slot) { return QStringLiteral("CsvFormat") + QString::number(slot); }

// The name of value i of a key: the name itself, or numbered from 1.
QString keyName(const Key& k, int i)
{
    return k.count == 1 ? QLatin1String(k.name) : QLatin1String(k.name) + QString::number(i + 1);
}

// Reads the keys into `block`; a value that is missing or unreadable keeps what the block
// holds (the default).
template <std::size_t N>
void readKeys(const ini::Reader& in, const Key (&keys)[N], const QString* section, char* block)
{
    for (const Key& k : keys) {
        const QString sec = section ? *section : QLatin1String(k.section);
        for (int i = 0; i < k.count; ++i) {
            char* at = block + k.offset + std::size_t(i) * k.stride;
            if (k.kind == Kind::Text) {
                in.text(sec, keyName(k, i), at, k.width);
            } else {
                int16_t value;
                std::memcpy(&value, at, sizeof value);
                value = in.number(sec, keyName(k, i), value);
                std::memcpy(at, &value, sizeof value);
            }
        }
    }
}

template <std::size_t N>
void writeKeys(ini::Writer& out, const Key (&keys)[N], const QString* section, const char* block)
{
    QString current;
    for (const Key& k : keys) {
        const QString sec = section ? *section : QLatin1String(k.section);
        if (sec != current) {
            out.section(sec);
            current = sec;
        }
        for (int i = 0; i < k.count; ++i) {
            const char* at = block + k.offset + std::size_t(i) * k.stride;
            if (k.kind == Kind::Text) {
                out.text(keyName(k, i), at, k.width);
            } else {
                int16_t value;
                std::memcpy(&value, at, sizeof value);
                out.number(keyName(k, i), value);
            }
        }
    }
}

Settings settingsFrom(const ini::Data& data)
{
    const ini::Reader in(data);
    Settings s = defaultSettings();
    readKeys(in, kKeys, nullptr, reinterpret_cast<char*>(&s));
    for (int slot = 0; slot < kReadInfoSlots; ++slot) {
        const QString section = formatSection(slot);
        readKeys(in, kFormatKeys, &section, reinterpret_cast<char*>(&s.readInfo[std::size_t(slot)]));
    }
    return s;
}

QByteArray iniText(const Settings& s)
{
    ini::Writer out;
    writeKeys(out, kKeys, nullptr, reinterpret_cast<const char*>(&s));
    for (int slot = 0; slot < kReadInfoSlots; ++slot) {
        const QString section = formatSection(slot);
        writeKeys(out, kFormatKeys, &section, reinterpret_cast<const char*>(&s.readInfo[std::size_t(slot)]));
    }
    return out.bytes();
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
    loaded = settingsFrom(ini::parse(file.read(std::min(file.size(), kLargestIniFile))));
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
QString& lastWriteError()
{
    static QString error;
    return error;
}

int16_t saveSettings()
{
    const QByteArray text = iniText(settings());
    *loadedSettings() = settingsFrom(ini::parse(text));
    const QString path = iniPath();
    QString& error = lastWriteError();
    error.clear();
    QString reason;
    // On a full disk the previous file stays as it was and the settings of this run stay in
    // memory.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        reason = QStringLiteral("ﾌｫﾙﾀﾞを作れません");
    // The file holds the default box password: only its owner may read it.
    else if (writeFileAtomically(path, text, FileAccess::ownerOnly, &reason))
        return kVnOk;
    error = path + QStringLiteral(": ") + reason;
    return kVnWriteFailed;
}

bool isSlot(int16_t slot) { return slot >= 0 && slot < kReadInfoSlots; }

} // namespace

QString settingsWriteError() { return lastWriteError(); }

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
