#include "columnmapping.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace {

// How sure a name is of the item it stands for.
enum class Strength {
    name,      // the item's own name, or a name that means nothing else
    company,   // a company's name or reading: fills 名前 / ふりがな when nothing better does
};

struct OtherName {
    CsvCol col;
    Strength strength;
    std::initializer_list<const char16_t*> names;
};

// Names that spreadsheets, mail programs and address books write, beyond those of the
// standard layout's header row (csvlayout knows those). Compared as csvKey folds them.
const OtherName kOtherNames[] = {
    {CsvCol::name, Strength::name,
     {u"お名前", u"名称", u"宛先", u"表示名", u"姓名", u"Name", u"Display Name", u"Full Name",
      u"E-mail Display Name"}},
    {CsvCol::name, Strength::company,
     {u"会社名", u"会社", u"企業名", u"法人名", u"社名", u"取引先名", u"取引先", u"勤務先", u"団体名",
      u"事業所名", u"Company", u"Company Name", u"Organization", u"Organization 1 - Name"}},
    {CsvCol::yomi, Strength::name,
     {u"ヨミガナ", u"読み仮名", u"読みがな", u"カナ", u"氏名フリガナ", u"氏名(フリガナ)", u"氏名カナ",
      u"名前フリガナ", u"表示名(よみ)", u"Yomi", u"Yomi Name", u"Furigana"}},
    {CsvCol::yomi, Strength::company,
     {u"会社名フリガナ", u"会社名(フリガナ)", u"会社名カナ", u"会社名ふりがな", u"会社名よみ",
      u"会社フリガナ", u"Company Yomi", u"Organization 1 - Yomi"}},
    {CsvCol::busho, Strength::name,
     {u"部署名", u"部門", u"部門名", u"部課", u"所属部署", u"Department", u"Organization 1 - Department"}},
    {CsvCol::faxNo, Strength::name,
     {u"ファクス", u"ファクス番号", u"ファックス", u"FAXNo", u"FAX No.", u"ファクシミリ", u"Fax Number",
      u"Business Fax", u"会社FAX", u"勤務先FAX", u"会社ファックス"}},
    {CsvCol::telNo, Strength::name,
     {u"電話番号(会社)", u"会社電話", u"勤務先電話番号", u"勤務先電話", u"Phone", u"Telephone",
      u"Business Phone", u"Work Phone", u"Phone 1 - Value"}},
    {CsvCol::email, Strength::name,
     {u"電子メール", u"電子メールアドレス", u"E-mail Address", u"Primary Email", u"E-mail 1 - Value",
      u"Mail", u"Mail Address"}},
    {CsvCol::memo, Strength::name, {u"ノート", u"コメント", u"Notes", u"Note", u"Comment"}},
};

struct Known {
    CsvCol col = CsvCol::none;
    Strength strength = Strength::name;
};

const QHash<QString, Known>& otherNames()
{
    static const QHash<QString, Known> table = [] {
        QHash<QString, Known> t;
        for (const OtherName& o : kOtherNames)
            for (const char16_t* n : o.names)
                t.insert(csvKey(QString::fromUtf16(n)), Known{o.col, o.strength});
        return t;
    }();
    return table;
}

Known knownName(const QString& header)
{
    const CsvCol standard = kojinColumnNamed(header);
    if (standard != CsvCol::none)
        return Known{standard, Strength::name};
    return otherNames().value(csvKey(header));
}

// A name that is none of the above but says what it holds: "FAX(本社)", "会社名(ﾌﾘｶﾞﾅ)",
// "Home Fax". Only the reading and the fax number are guessed this way.
CsvCol guessedName(const QString& header)
{
    const QString key = csvKey(header);
    for (const char16_t* part : {u"ふりがな", u"フリガナ", u"よみ", u"ヨミ", u"yomi"})
        if (key.contains(csvKey(QString::fromUtf16(part))))
            return CsvCol::yomi;
    for (const char16_t* part : {u"fax", u"ファクス", u"ファックス"})
        if (key.contains(csvKey(QString::fromUtf16(part))))
            return CsvCol::faxNo;
    return CsvCol::none;
}

bool contains(const std::vector<CsvCol>& columns, CsvCol col)
{
    return std::find(columns.begin(), columns.end(), col) != columns.end();
}

} // namespace

const std::vector<CsvCol>& mappableColumns()
{
    static const std::vector<CsvCol> items = {
        CsvCol::none,     CsvCol::id,         CsvCol::name,       CsvCol::yomi,     CsvCol::busho,
        CsvCol::faxNo,    CsvCol::telNo,      CsvCol::email,      CsvCol::memo,     CsvCol::comMode,
        CsvCol::boxNo,    CsvCol::boxPass,    CsvCol::relayId,    CsvCol::relayOutput,
        CsvCol::dohoList, CsvCol::naisen,     CsvCol::sendOption, CsvCol::regDate,
    };
    return items;
}

QString mappedItemName(CsvCol col)
{
    return col == CsvCol::none ? QStringLiteral("読み込まない") : csvColumnName(col);
}

ColumnProposal proposeColumns(const QStringList& fields)
{
    ColumnProposal out;
    out.columns.assign(std::size_t(fields.size()), CsvCol::none);
    std::vector<Known> known;
    known.reserve(std::size_t(fields.size()));
    for (const QString& f : fields)
        known.push_back(knownName(f));
    // A row is a header row when it names a column as a header does; a record's values are
    // not taken for names by a guess.
    out.header = std::any_of(known.begin(), known.end(), [](const Known& k) { return k.col != CsvCol::none; });
    if (!out.header)
        return out;

    // Names that say what they hold first, each item taken by its first column; then a
    // company's name and reading where the destination's own are missing; then guesses.
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].strength == Strength::name && known[i].col != CsvCol::none && !contains(out.columns, known[i].col))
            out.columns[i] = known[i].col;
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].strength == Strength::company && !contains(out.columns, known[i].col))
            out.columns[i] = known[i].col;
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (out.columns[i] != CsvCol::none || known[i].col != CsvCol::none)
            continue;
        const CsvCol guess = guessedName(fields[qsizetype(i)]);
        if (guess != CsvCol::none && !contains(out.columns, guess))
            out.columns[i] = guess;
    }
    return out;
}

CsvLayout mappingLayout(const std::vector<CsvCol>& columns)
{
    CsvLayout layout;
    layout.columns = columns;
    while (!layout.columns.empty() && layout.columns.back() == CsvCol::none)
        layout.columns.pop_back();
    layout.lastTakesRest = !layout.columns.empty() && layout.columns.back() == CsvCol::dohoList;
    return layout;
}

std::vector<CsvCol> unmappedRequired(const std::vector<CsvCol>& columns)
{
    std::vector<CsvCol> missing;
    for (CsvCol col : {CsvCol::name, CsvCol::yomi, CsvCol::faxNo})
        if (!contains(columns, col))
            missing.push_back(col);
    return missing;
}

void assignColumn(std::vector<CsvCol>& columns, std::size_t column, CsvCol item)
{
    if (columns.size() <= column)
        columns.resize(column + 1, CsvCol::none);
    if (item != CsvCol::none)
        std::replace(columns.begin(), columns.end(), item, CsvCol::none);
    columns[column] = item;
}

std::optional<std::vector<int16_t>> formatCodesOfMapping(const std::vector<CsvCol>& columns)
{
    const CsvLayout layout = mappingLayout(columns);
    const auto& cols = layout.columns;
    const auto doho = std::find(cols.begin(), cols.end(), CsvCol::dohoList);
    if (doho != cols.end() && doho + 1 != cols.end())
        return std::nullopt;
    std::vector<int16_t> codes;
    for (std::size_t i = 0; i < cols.size();) {
        if (cols[i] != CsvCol::none) {
            const int16_t code = formatCodeOf(cols[i]);
            if (code == 0)
                return std::nullopt;
            codes.push_back(code);
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i < cols.size() && cols[i] == CsvCol::none) {
            ++run;
            ++i;
        }
        if (run > std::size_t(kFormatMostSkipped))
            return std::nullopt;
        codes.push_back(int16_t(-int(run)));
    }
    if (codes.size() > 14)
        return std::nullopt;
    return codes;
}
