// The tables of the clinic database and the rows a new database starts with.
//
// Columns are written "name kind", separated by commas. Kinds: id (identity), big,
// int, bit, real, tN (text of N characters), dN (date, time or search-key text of N
// characters, compared byte for byte on both databases), memo (long text), blob; a
// trailing "!" is NOT NULL. "name#1-4" stands for name1 to name4. An index is its
// columns separated by blanks; "u " in front makes it unique. An index may also be one
// expression written without blanks ("SUBSTR(InsNoTamin,1,10)"): both databases use it
// for a statement that compares the same expression.

#include "core/database/schema_model.h"
#include "core/database/servicegroup.h"

#include <QRegularExpression>

#include <algorithm>

namespace schema {

namespace {

// One table as written below: its name, its columns in the notation described at the top, and its
// index texts. parseTable turns it into a Table; being in the unnamed namespace, nothing outside
// this file sees it.
struct TableText {
    const char *name;
    const char *columns;
    QStringList indexes;
};

// The lookup tables of the generic editor: code, name and the active flag.
QString lookupColumns(const char *extra = "") {
    // Every lookup table starts with the same three columns; for extra "SELECTION bit" the text
    // becomes "code int, name t100, Active bit, SELECTION bit".
    QString c = QStringLiteral("code int, name t100, Active bit");
    // An empty extra adds nothing, so the text ends on "Active bit" without a trailing comma.
    if (*extra) c += QStringLiteral(", ") + QLatin1String(extra);
    return c;
}

// Built once, on the first call, and kept for the program's life. The texts are not parsed here:
// an unknown kind or an index naming a missing column surfaces as a db::Error only when
// describedTables first parses them.
const QList<TableText> &tableTexts() {
    static const QList<TableText> list = {
        // Patients and visits
        {"bimar",
         "pid_s big, pid big, name t25, family t25, Father t25, Sex bit, Dob t10, Job t50, Address t200, Phone t50, "
         "Paznum int, row id, family_key d25, name_key d25",
         {"u pid_s", "family_key", "name_key", "pid_s name family"}},
        {"register",
         "row id, RID big, PID big, TARKHIS bit, FROM_DATE d10, FROM_HOUR d5, L_DATE d10, TO_DATE d10, TO_HOUR d5, "
         "INS_CODE big, INS_NO t30, InsNoTamin t50, AGE int, DCODE int, P_OPID int, T_OPID int, bimar_kind int, "
         "etebar_date d10, date_sabt d10, time_sabt d5",
         {"RID L_DATE", "PID", "InsNoTamin", "SUBSTR(InsNoTamin,1,10)"}},
        {"d_register",
         "row id, RID big, RID2 big, PID big, FROM_DATE d10, L_date d10, semat t50, EKHTAR t20, C_ELAT int, "
         "BEHDASHTI int, RADIO int, RADIO#1-4 t20, ORJANS int, LASEH int, DARMAN#1-4 t20, TARMIM#1-4 t20, "
         "JAR#1-4 t20, PROTEZ t250, ORTO t250, DAROU t250, tozih t250, moaref t100, code_opr int, s_date d10, "
         "s_time d5, Rid_Temp big",
         {"u RID2", "RID", "PID", "s_date", "FROM_DATE", "RID2 PID", "Rid_Temp"}},
        {"d_savabegh_reg", "pid big, rid big, c_savabegh int, s_date d10, row id", {"rid"}},
        {"d_tosieh",
         "row id, rid big, service big, snum int, dandan#1-4 t10, dandan_top t50, dandan_but t50, canal t10, "
         "tozih t100, sdate d10, opr int",
         {"rid"}},
        {"d_tasvir", "row id, rid big, image blob", {"rid"}},

        // Treatment
        {"d_Events",
         "row id, Rid big, PID big, Tservice int, Service big, PageNo t10, InsNoTamin t50, date_moalejeh d10, "
         "Sdate d50, date_print d8, date_noskheh d8, stime d5, Snum big, NTarefeh real, Tarefeh big, Mazad big, "
         "nmazad real, Doctorpercent real, Doctormablagh real, Sahmins real, list_ins int, Sahmp real, darsad real, "
         "dar_bimar big, Dcode int, Tozih t50, Shift big, Opr int, dandan#1-4 t20, dandan_top t50, dandan_but t50, "
         "canalt t20, radif big, c_doc_noskheh int, sh_noskheh t50, recive int, sum big",
         // The date indexes carry what the reports over a period read, so that those
         // never visit the table's rows: the prescription date what the claim file
         // reads, the treatment date what the doctor and debtor sums read. The row
         // index carries what a list of payments shows of each payment's event, so a
         // year's payments find their events one by one instead of reading them all.
         {"date_noskheh PID PageNo radif Dcode Rid Service Tarefeh NTarefeh Sahmins Sahmp Snum row",
          "date_moalejeh stime Dcode Rid Tarefeh Snum Mazad Doctormablagh Sahmp", "Sdate row", "Dcode",
          "PID PageNo date_noskheh", "Rid", "date_print", "row Service date_moalejeh Tarefeh Sahmp Doctormablagh",
          "radif"}},
        {"d_tozih_event",
         "row id, row_event big, c_service big, rid big, c_tozih int, sdate d10, dandan#1-4 t20",
         {"row_event", "rid"}},
        {"d_lab",
         "code big, row_event big, rid big, c_kind_lab int, c_gehat big, tedad int, date_sef d10, c_doc int, "
         "tozih t250, dandan#1-4 t20, sdate d10, stime d5, c_opr int, dar_bimar big, par_lab big",
         {"u code", "rid"}},

        // Payments and cash desk
        {"d_pardakht",
         "row id, rid big, opr int, mab_naghd big, mab_bon big, mab_check big, checkno t30, checkdate d10, "
         "sh_hesab t30, bank int, shobeh t50, vajh t50, saheb_hesab t50, CHECK_PAS int, pardate d10, PAR_TIME d5, "
         "par_shodeh big, barghasht big, sh_fish_bar big, doc int, code_service big, bedehi big, talab big, "
         "takhfif big, c_takhfif int, mab big, recive int, cash int, row_event big, c_kind int",
         // The payment-date index carries what the payment lists and the debtor sums of a
         // period read, in the payments report's order.
         {"pardate PAR_TIME row rid par_shodeh barghasht row_event code_service doc c_kind", "rid", "doc", "row_event"}},
        {"cash_fish_par",
         "row id, rid big, radif big, tservice int, service int, doctor int, bimeh big, bimeh_c int, takhfif big, "
         "price big, send_date d8, send_time d5, send_opr int, noe_fish bit, price_dar big, price_bar big, "
         "mab_fish1 t50, mab_fish2 t250, numb int, n_fish t20, par bit, recive bit, bargasht big, fish_date d8, "
         "fish_time d5, fish_opr int",
         {"radif", "rid"}},
        {"d_takhfifb",
         "row id, rid big, manba int, mablagh big, Tdate d8, c_doc int, ttime d5, tozih t100",
         {"rid", "Tdate"}},
        {"d_cash_day",
         "code id, date_cash d10, sandogh big, dar_pro big, dar_unpro big, bede_pro big, bed_unpro big, mah big, "
         "ghabl big, takh big, bar big, kol big, hesab t30, sh_fish t30, sdate d10, stime d5, c_opr int",
         {"date_cash"}},
        {"d_sandogh",
         "row id, rid big, pardakhti big, bargashti big, Fdate d10, Ftime d5, opr int, casher int, sader bit",
         {}},

        // Appointments
        {"d_nobat",
         "row id, rid big, c_doc int, time_start d5, time_end d5, d_nobat d10, num_nobat big, kind_nobat int, "
         "unit t10, c_service big",
         {"d_nobat", "c_doc", "rid"}},
        {"d_time_nobat", "code int, name t50, from_time d5, to_time d5, Active bit", {"u code"}},
        {"lab_tarikh", "tarikh d10", {}},

        // Letters
        {"sub_g",
         "code int, code_g int, name_n t100, code_view int, header memo, onvan memo, matn memo, emza memo, "
         "ronevesht memo, pavaraghi memo",
         {"u code"}},
        {"g_letter", "code int, name t100", {"u code"}},
        {"b_emza", "code int, name t100", {"u code"}},
        {"b_ronevesht", "code int, name t100", {"u code"}},
        {"code_v", "code int, name t100", {"u code"}},
        {"code_v_f", "code_v int, label t100, name t100", {"code_v"}},
        {"letter",
         "row id, rid big, header memo, onvan memo, matn memo, emza memo, ronevesht memo, pavaraghi memo",
         {}},

        // Master data
        {"Services",
         "code big, name t100, l_name t50, Num t30, tarefeh big, mazad big, pesc big, Tcode big, Type bit, "
         "internal bit, tfix bit, mogry bit, sarpaee bit, active bit, Icd_code big, HelpTypeID t50, OrgGroup int, "
         "peigiri int, base int, tarefeh1 big, Matab big, Dolati big, row id",
         {"u code", "Tcode"}},
        {"Tservices", "code big, name t50, l_name t50, Tgroup_S int, active bit, serrecno big, row id", {"u code"}},
        {"tbl_HelpType", "code int!, Name t200", {"u code"}},
        {"OrgGroup", "code int, name t100", {"u code"}},
        {"organs_m", "CODE big, NAME t50, ACTIVE bit, bimeh_type int, code_bimeh t50", {"u CODE"}},
        {"organs_s", "Code real, Row id, From_d d10, To_d d10, Deduct real", {"Code"}},
        {"raftar",
         "BIMEHCODE int, SERCODE big, SAZMAN big, TAREFEH big, TAFAVOT big, BIMPARDA bit, darsad real, bimar big",
         {"u BIMEHCODE SERCODE"}},
        {"doctors",
         "code int, name t50, nezam t20, darsad real, est int, madrak int, tel t30, address t200, startdate d10, "
         "enddate d10, bank t50, accunt t15, payeh_ho big, dar_maliyat big, active bit",
         {"u code"}},
        {"takhfif", "Code int, Name t35, type int, active bit, ray int, pay bit", {"u Code"}},
        {"Takhfifm", "code int, name t50, pay bit, active bit, row id", {"u code"}},
        {"d_place", "code int, Name t50, Type t20, Tel t30, active bit", {"u code"}},
        {"PLACE_TYPE", "code int, name t50", {"u code"}},
        {"d_organs", "code int, Name t50, code_bimeh t50, PathName t250, Darsad real, active bit", {"u code"}},

        // Settings, clinic and users
        {"d_tanzimat",
         "zaban bit, doctor_statuse bit, cash bit, cash_bon bit, cash_check bit, cash_direct bit, cash_paz bit, "
         "cash_fish bit, cash_PreviewFish bit, t_tarefeh bit, bimeh bit, rid_temp bit, c_doc int, doc int, "
         "nobat int, unit int, date_search d10, date_nobat d10, c_moayeneh big, n_clinic t100, TechOrder t20, "
         "n_database t50, radif_bimeh big, code_software t50, "
         "def_hesab t30",
         {}},
        {"ts_s", "name t100, tserial big, tserial_temp big, TaminCode t50, mode t50", {}},
        {"d_opr", "code int, name t110, pass t255, M#1-15 bit, rep#1-10 bit, del bit, opr int", {"code"}},
        {"opr",
         "code int, code_p t10, name t50, family t50, name_father t50, id_sh t20, address t50, tel t20, madrak int, "
         "mahal#1-3 int, post t50, active bit, loginnamae t20, pass t255",
         {"u code"}},

        // Reports and claims
        {"d_kasr_doc",
         "c_doc int, c_kasr int, mablagh_bim big, mablagh_bar big, mablagh big, date_kasr d10, sdate d10, "
         "sTime d5, c_opr int, row id",
         {"c_doc date_kasr"}},
        {"list_koli",
         "count int, name_b t100, family_b t100, sh_bimeh t100, nezam_p t100, date_no d100, name_p t100, "
         "family_p t100, kol int, price_bimeh int, price_bimar int, list t2500, services t500",
         {}},
    };
    return list;
}

// The lookup tables (code, name, Active), with the columns some of them add.
const QList<QPair<const char *, const char *>> &lookupTexts() {
    // Each pair is a table name and the columns it adds after code, name and Active, in the same
    // notation. describedTables gives every one of them a unique index on code, so estekhdam, for
    // one, ends with five columns and ux_estekhdam_code.
    static const QList<QPair<const char *, const char *>> list = {
        {"bank", ""},          {"d_ekhtar", ""},     {"d_savabegh_pezeshki", "SELECTION bit"},
        {"d_tozih", "SELECTION bit"},                {"madrak", ""},
        {"d_job", ""},         {"d_semat", ""},      {"d_radioghafy", ""},
        {"d_laseh", ""},       {"d_orjance", ""},    {"d_kind_lab", ""},
        {"d_gehat_lab", "n_lab t100"}, {"d_lab_company", ""}, {"estekhdam", "payeh_h big, dar_maliyat big"},
        {"d_elat_moraje", ""}, {"d_kind_par", ""},   {"shift", ""},
        {"mahal", ""},
    };
    return list;
}

// Maps one kind token, already stripped of its "!", to a Kind and sets width: the seven fixed
// words give width 0, "t25" gives Text of 25 and "d10" DateText of 10. Anything else, an
// upper-case "T25" or a bare "t" included, throws db::Error, which the first caller of the
// description then sees.
Kind kindOf(const QString &token, int &width) {
    static const QRegularExpression sized(QStringLiteral("^([td])(\\d+)$"));
    // Reset first so a fixed kind never reports a width left in the caller's variable.
    width = 0;
    if (token == QLatin1String("id")) return Kind::Identity;
    if (token == QLatin1String("big")) return Kind::BigInt;
    if (token == QLatin1String("int")) return Kind::Integer;
    if (token == QLatin1String("bit")) return Kind::Bit;
    if (token == QLatin1String("real")) return Kind::Float;
    if (token == QLatin1String("memo")) return Kind::LongText;
    if (token == QLatin1String("blob")) return Kind::Blob;
    const auto m = sized.match(token);
    if (!m.hasMatch()) throw db::Error(("unknown column kind in the schema: " + token).toStdString());
    width = m.captured(2).toInt();
    // Only "t" and "d" can match the pattern, so anything other than "t" here is DateText.
    return m.captured(1) == QLatin1String("t") ? Kind::Text : Kind::DateText;
}

// Turns a column text into Columns in written order. Items are split on commas with empty ones
// dropped, so a trailing comma changes nothing; each item must then be exactly a name and a kind,
// else db::Error. A name of the form "x#a-b" expands into xa to xb, each with the same kind, width
// and NOT NULL flag.
QList<Column> parseColumns(const QString &text) {
    // The stem takes word characters only; both bounds are decimal and inclusive.
    static const QRegularExpression range(QStringLiteral("^(\\w+)#(\\d+)-(\\d+)$"));
    QList<Column> out;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // simplified() trims the item and folds runs of blanks into one, so "  Sex   bit" still
        // splits into exactly two parts.
        const QStringList parts = item.simplified().split(QLatin1Char(' '));
        // A kind left off, or a blank before the "!" as in "code int !", gives a part count other
        // than two and lands here.
        if (parts.size() != 2) throw db::Error(("bad column in the schema: " + item).toStdString());
        QString kindText = parts[1];
        Column c;
        // The "!" is cut before the kind is read, so "code int!" of tbl_HelpType gives an Integer
        // column with notNull set.
        if (kindText.endsWith(QLatin1Char('!'))) {
            c.notNull = true;
            kindText.chop(1);
        }
        c.kind = kindOf(kindText, c.width);
        const auto m = range.match(parts[0]);
        if (!m.hasMatch()) {
            c.name = parts[0];
            out.append(c);
            continue;
        }
        // "RADIO#1-4 t20" appends RADIO1 to RADIO4 as Text of 20, beside the separate "RADIO int"
        // of d_register. The same Column is reused with only its name changed; a first bound above
        // the last appends nothing.
        for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i) {
            c.name = m.captured(1) + QString::number(i);
            out.append(c);
        }
    }
    return out;
}

// An index of table on columns, named after them.
Index namedIndex(const QString &table, const QStringList &columns, bool unique) {
    // Names an index after its table and columns with "ix_" or "ux_" in front: "u pid_s" on bimar
    // gives ux_bimar_pid_s, and "RID L_DATE" on register gives ix_register_rid_l_date.
    Index ix;
    ix.unique = unique;
    ix.columns = columns;
    // Lower-casing and folding each run of non-word characters into "_" also names expression
    // indexes: "SUBSTR(InsNoTamin,1,10)" on register gives ix_register_substr_insnotamin_1_10_.
    // The many-column d_Events indexes run past 63 characters and are cut below.
    ix.name = (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + table.toLower() + QLatin1Char('_') +
              columns.join(QLatin1Char('_')).toLower().replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    // PostgreSQL keeps 63 characters of a name: the catalogue then shows the same name.
    ix.name.truncate(63);
    return ix;
}

// Builds one Table. Columns come first, since the index check below looks names up through
// t.column. A leading "u" marks the index unique and is not a column; each other plain name must
// be a column of this table, compared without regard to case, while an entry containing "(" is an
// expression taken as written. Indexes keep their written order.
Table parseTable(const QString &name, const QString &columns, const QStringList &indexes) {
    Table t;
    t.name = name;
    t.columns = parseColumns(columns);
    for (const QString &text : indexes) {
        QStringList cols = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool unique = cols.first() == QLatin1String("u");
        if (unique) cols.removeFirst();
        for (const QString &c : cols)
            if (!c.contains(QLatin1Char('(')) && !t.column(c)) throw db::Error(("index on an undescribed column: " + name + "." + c).toStdString());
        t.indexes.append(namedIndex(name, cols, unique));
    }
    return t;
}

}  // namespace

// Scans the columns in order and returns the first whose name matches without regard to case, as a
// pointer into this table's own list: "rid", "Rid" and "RID" all find d_Events.Rid.
const Column *Table::column(const QString &wanted) const {
    for (const Column &c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {
// The tables as described above, before the indexes the held numbers bring.
const QList<Table> &describedTables() {
    // Parsed once, in three passes: the written tables, then every lookup table with its unique
    // code index, then d_kasr, BIMEH_type and b_gh_mahsool written here. A parse error throws out
    // of the initializer, so the list stays unbuilt and the next call tries again and throws
    // again.
    static const QList<Table> list = [] {
        QList<Table> out;
        for (const TableText &t : tableTexts())
            out.append(parseTable(QLatin1String(t.name), QLatin1String(t.columns), t.indexes));
        for (const auto &[name, extra] : lookupTexts())
            out.append(parseTable(QLatin1String(name), lookupColumns(extra), {QStringLiteral("u code")}));
        out.append(parseTable(QStringLiteral("d_kasr"), QStringLiteral("code int, name t200, active bit, row id"),
                              {QStringLiteral("u code")}));
        out.append(parseTable(QStringLiteral("BIMEH_type"), QStringLiteral("code int, name t25"),
                              {QStringLiteral("u code")}));
        // b_gh_mahsool's code is a text of 100, still under a unique index.
        out.append(parseTable(QStringLiteral("b_gh_mahsool"), QStringLiteral("code t100, name t200, selection bit"),
                              {QStringLiteral("u code")}));
        return out;
    }();
    return list;
}

// Finds a table in the list before tables() adds the held numbers' indexes. describedColumn needs
// this because heldNumbers() is built while tables() is itself being built, and going through
// tables() there would reenter that unfinished initialization.
const Table *describedTable(const QString &name) {
    for (const Table &t : describedTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Whether a look-up of column finds its rows through an index: the column is the
// table's identity (its key) or the first column of one of its indexes.
bool indexed(const Table &t, const QString &column) {
    // Only an index's first column counts: a lookup on PID cannot use "RID2 PID" alone, and an
    // expression index's first entry is its whole text, which never equals a plain column name.
    // d_pardakht.row is an identity and counts; d_pardakht.sh_fish_bar leads no index and does
    // not.
    const Column *c = t.column(column);
    if (c && c->kind == Kind::Identity) return true;
    return std::any_of(t.indexes.cbegin(), t.indexes.cend(), [&](const Index &ix) {
        return !ix.columns.isEmpty() && ix.columns.first().compare(column, Qt::CaseInsensitive) == 0;
    });
}
}  // namespace

// Every column holding a counter's numbers is looked up under the counter's lock at
// each number taken: one without an index of its own gets one here, so that a new
// holder declared in heldNumbers() brings its index (schema::ensure makes it on older
// databases too).
const QList<Table> &tables() {
    // Built once from describedTables: for each holder of each counter whose column leads no index
    // and is no identity, a plain index on that column is appended, named as namedIndex names it.
    // Thus d_pardakht gains ix_d_pardakht_sh_fish_bar, and cash_fish_par gains one on bargasht.
    static const QList<Table> list = [] {
        QList<Table> out = describedTables();
        for (const HeldNumbers &h : heldNumbers())
            for (const db::HeldBy &b : h.heldBy) {
                const auto t = std::find_if(out.begin(), out.end(), [&](const Table &x) {
                    return x.name.compare(b.table, Qt::CaseInsensitive) == 0;
                });
                // A column held under several counters gets one index: sh_fish_bar is held under
                // receipt and under slip, and on the second pass indexed() finds the index the
                // first one appended. The visit holders repeated under file through @visit are
                // likewise already covered.
                if (t == out.end() || indexed(*t, b.column)) continue;
                // t->column cannot be null here, since heldNumbers() throws for any holder column
                // not described. The described spelling is used, so the index name follows the
                // table text rather than the holder text.
                t->indexes.append(namedIndex(t->name, {t->column(b.column)->name}, false));
            }
        return out;
    }();
    return list;
}

// Case-insensitive lookup in the final list; the first call builds tables() and, through it,
// heldNumbers().
const Table *table(const QString &name) {
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Each text is "table.column target.key". Both ends must be described columns, checked through
// table() when the list is first built, so a misspelt entry throws db::Error on the first call
// instead of yielding a reference to nothing.
const QList<Reference> &references() {
    // "table.column target.key", one code column each.
    static const char *const texts[] = {
        "d_pardakht.c_kind d_kind_par.code",
        "d_pardakht.doc doctors.code",
        "d_pardakht.bank bank.code",
        "d_pardakht.c_takhfif takhfif.Code",
        "register.INS_CODE organs_m.CODE",
        "register.DCODE doctors.code",
        "d_register.EKHTAR d_ekhtar.code",
        "d_register.C_ELAT d_elat_moraje.code",
        "d_register.RADIO d_radioghafy.code",
        "d_register.ORJANS d_orjance.code",
        "d_register.LASEH d_laseh.code",
        "d_tosieh.service Services.code",
        "d_lab.c_kind_lab d_lab_company.code",
        "d_lab.c_gehat Services.code",
        "d_lab.c_doc doctors.code",
        "d_takhfifb.manba takhfif.Code",
        "d_takhfifb.c_doc doctors.code",
        "d_kasr_doc.c_doc doctors.code",
        "d_kasr_doc.c_kasr d_kasr.code",
        "d_Events.Service Services.code",
        "d_Events.Dcode doctors.code",
        "d_Events.c_doc_noskheh doctors.code",
        "d_nobat.c_doc doctors.code",
        "d_nobat.c_service Services.code",
        "d_opr.code opr.code",
        "d_nobat.num_nobat d_time_nobat.code",
        "d_savabegh_reg.c_savabegh d_savabegh_pezeshki.code",
        "sub_g.code_g g_letter.code",
        "sub_g.code_view code_v.code",
        "Services.Tcode Tservices.code",
        "Services.HelpTypeID tbl_HelpType.code",
        "Services.OrgGroup OrgGroup.code",
        "organs_s.Code organs_m.CODE",
        "raftar.BIMEHCODE organs_m.CODE",
        "raftar.SERCODE Services.code",
        "doctors.est estekhdam.code",
        "doctors.madrak madrak.code",
        "d_tanzimat.c_doc doctors.code",
        "d_tanzimat.c_moayeneh Services.code",
        "opr.madrak madrak.code",
        "opr.mahal1 mahal.code",
        "opr.mahal2 mahal.code",
        "opr.mahal3 mahal.code",
    };
    // Built once on the first call, which also builds tables() through table() if nothing has yet.
    static const QList<Reference> list = [] {
        QList<Reference> out;
        for (const char *text : texts) {
            // Every entry must keep the shape of one blank between the two ends and one dot in
            // each end.
            const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(' '));
            const QStringList from = parts[0].split(QLatin1Char('.')), to = parts[1].split(QLatin1Char('.'));
            // Checks the code column and the target key alike, each by table, then column,
            // ignoring case; the spelling kept is the text's own, as "CODE" for organs_m.
            for (const auto &[t, c] : {std::pair{from[0], from[1]}, std::pair{to[0], to[1]}})
                if (!table(t) || !table(t)->column(c)) throw db::Error(("reference to an undescribed column: " + t + "." + c).toStdString());
            out.append({from[0], from[1], to[0], to[1]});
        }
        return out;
    }();
    return list;
}

// Each entry is "table.column" and a reason. "*" matches the column of that name in every table
// and is not checked, while a named table and column must both be described, or db::Error is
// thrown when the list is first built.
const QList<NotAReference> &notReferences() {
    // "table.column", or "*.column" for every table's column of that name, and why.
    static const char *const texts[][2] = {
        // The identity chain: written by the core from the visit the save is for.
        {"*.rid", "the visit number (the file number where a table says so): the visit the save is for, checked by the core"},
        {"*.pid", "the file number of the visit the save is for"},
        {"register.RID", "the file number of the admission, taken with the file"},
        {"d_register.RID", "the file number of the visit, taken with the file"},
        {"d_register.Rid_Temp", "the internal file number, a counter"},
        {"*.row_event", "the event the row belongs to, written by the core with that event"},
        {"d_pardakht.sh_fish_bar", "the receipt a refund pays back, the refund's own receipt picked by the core"},
        {"d_pardakht.code_service", "the bill's fixed service codes; the settlement screen's service box is read-only"},
        // Who saved: from the login, never typed.
        {"*.opr", "the operator of the save, from the login"},
        {"*.c_opr", "the operator of the save, from the login"},
        {"d_register.code_opr", "the operator of the save, from the login"},
        {"register.P_OPID", "the operator who admitted, from the login"},
        {"register.T_OPID", "the operator who ended the course, from the login"},
        {"cash_fish_par.send_opr", "the operator who sent the slip, from the login"},
        {"cash_fish_par.fish_opr", "written at the cash desk outside this program"},
        {"d_sandogh.casher", "no part of the program writes the cash-desk queue"},
        // Copied by the core from rows already checked when they were written.
        {"d_Events.Tservice", "taken by the core from the service's own row"},
        {"cash_fish_par.tservice", "the dentistry group 57, fixed by the core"},
        {"cash_fish_par.service", "copied by the core from the payment's event"},
        {"cash_fish_par.doctor", "copied by the core from the payment's event or account"},
        {"cash_fish_par.bimeh_c", "copied by the core from the visit's admission"},
        {"d_tozih_event.c_service", "the event's own service, written with the event and checked as its Service"},
        {"d_tozih_event.c_tozih",
         "remarks are picked from the list of existing ones, never typed; each event save rewrites them whole, so a "
         "check would refuse every later edit of an event whose remark was deleted; they are shown through a join that "
         "tolerates a missing row"},
        // Names and texts, not codes.
        {"bimar.Job", "the workplace's name as text"},
        {"d_register.semat", "the patient's position as text"},
        {"*.tozih", "a remark as text"},
        {"d_place.Type", "the department type's name as text"},
        {"doctors.bank", "the bank's name as text"},
        {"sub_g.name_n", "the template's title"},
        {"d_gehat_lab.n_lab", "a laboratory's name as text"},
        {"cash_fish_par.n_fish", "the slip's kind as text"},
        {"d_tanzimat.n_clinic", "the clinic's name"},
        {"d_tanzimat.n_database", "the database's name for the backup"},
        {"list_koli.services", "the merged claim's services as text"},
        {"list_koli.sh_bimeh", "an insurance number as text"},
        {"organs_m.code_bimeh", "the clinic's code at the insurer, written into claim files"},
        {"d_organs.code_bimeh", "the clinic's code at the insurer, written into claim files"},
        {"d_tanzimat.code_software", "the software code written into claim files"},
        {"opr.code_p", "the personnel number"},
        {"opr.id_sh", "the birth-certificate number"},
        {"Services.Icd_code", "the ICD number of the service, no row of this database"},
        {"d_register.RADIO1", "teeth radiographed in the quadrant, as digits"},
        {"d_register.RADIO2", "teeth radiographed in the quadrant, as digits"},
        {"d_register.RADIO3", "teeth radiographed in the quadrant, as digits"},
        {"d_register.RADIO4", "teeth radiographed in the quadrant, as digits"},
        // Numbers, amounts and flags.
        {"register.bimar_kind", "always 1 for the patients of this program"},
        {"d_nobat.kind_nobat", "1 main, 0 reserve"},
        {"takhfif.type", "1 refundable, 2 non-refundable"},
        {"d_pardakht.cash", "0 direct mode, 1 cash-desk mode"},
        {"d_Events.Shift", "the received amount less the surplus"},
        {"d_Events.list_ins", "1 when the insurer's share is not 0"},
        {"*.dar_bimar", "an amount received from the patient"},
        {"*.takhfif", "a discount amount"},
        {"cash_fish_par.bimeh", "the insurer's amount"},
        {"raftar.bimar", "the patient's fixed amount per unit"},
        {"list_koli.price_bimeh", "an amount"},
        {"list_koli.price_bimar", "an amount"},
        {"d_cash_day.sandogh", "an amount"},
        {"d_cash_day.mah", "an amount"},
        {"d_cash_day.takh", "an amount"},
        {"d_cash_day.sh_fish", "the deposit slip's number"},
        {"d_tanzimat.doc", "the number of treating doctors"},
        {"d_tanzimat.nobat", "the appointments per doctor and day"},
        {"d_tanzimat.radif_bimeh", "the last prescription number, a counter"},
        // Codes no typed value reaches.
        {"organs_m.bimeh_type", "a hidden box keeps the stored type, 0 for a new insurer; no part of the program writes BIMEH_type"},
        {"ts_s.TaminCode", "a comma-separated list of insurer codes, written once by the structure repair from the insurers picked there"},
        {"code_v_f.code_v", "no part of the program writes the fields of a field group"},
    };
    // Built once; the check goes through table(), and building tables() never calls
    // notReferences(), so no initialization is reentered.
    static const QList<NotAReference> list = [] {
        QList<NotAReference> out;
        for (const auto &[name, reason] : texts) {
            const QStringList parts = QString::fromLatin1(name).split(QLatin1Char('.'));
            if (parts[0] != QLatin1String("*") && (!table(parts[0]) || !table(parts[0])->column(parts[1])))
                throw db::Error(("not a reference, of an undescribed column: " + QString::fromLatin1(name)).toStdString());
            // The name is read as Latin-1 and the reason as UTF-8; a "*" table stays "*" in the
            // entry.
            out.append({parts[0], parts[1], QString::fromUtf8(reason)});
        }
        return out;
    }();
    return list;
}

// The rows a new database starts with, built once. The first two have no key column, so each is
// its table's only row; the others are keyed: organs_m by CODE 0, Tservices by kDentistryGroup,
// and tbl_HelpType, d_kind_par and madrak by their codes. Each keyed values map repeats its key.
const QList<Seed> &seeds() {
    // ts_s starts both file counters, tserial and tserial_temp, at 0; Tservices uses
    // kDentistryGroup both as its code and as its Tgroup_S.
    static const QList<Seed> list = {
        // The settings row: every column NULL, so the data module's defaults apply.
        {QStringLiteral("d_tanzimat"), {}, {}, {{QStringLiteral("nobat"), QVariant()}}},
        {QStringLiteral("ts_s"), {}, {},
         {{QStringLiteral("name"), QStringLiteral("كلينيك دندانپزشكي")},
          {QStringLiteral("tserial"), 0},
          {QStringLiteral("tserial_temp"), 0}}},
        {QStringLiteral("organs_m"), QStringLiteral("CODE"), 0,
         {{QStringLiteral("CODE"), 0},
          {QStringLiteral("NAME"), QStringLiteral("آزاد")},
          {QStringLiteral("ACTIVE"), 1},
          {QStringLiteral("bimeh_type"), 0}}},
        {QStringLiteral("Tservices"), QStringLiteral("code"), kDentistryGroup,
         {{QStringLiteral("code"), kDentistryGroup},
          {QStringLiteral("name"), QStringLiteral("دندانپزشكي")},
          {QStringLiteral("Tgroup_S"), kDentistryGroup},
          {QStringLiteral("active"), 1}}},
        {QStringLiteral("tbl_HelpType"), QStringLiteral("code"), 21,
         {{QStringLiteral("code"), 21}, {QStringLiteral("Name"), QStringLiteral("ويزيت سرپايي")}}},
        {QStringLiteral("tbl_HelpType"), QStringLiteral("code"), 22,
         {{QStringLiteral("code"), 22}, {QStringLiteral("Name"), QStringLiteral("خدمات دندانپزشکي")}}},
        {QStringLiteral("d_kind_par"), QStringLiteral("code"), 1,
         {{QStringLiteral("code"), 1}, {QStringLiteral("name"), QStringLiteral("عادي")}, {QStringLiteral("Active"), 1}}},
        {QStringLiteral("d_kind_par"), QStringLiteral("code"), 2,
         {{QStringLiteral("code"), 2},
          {QStringLiteral("name"), QStringLiteral("علي الحساب")},
          {QStringLiteral("Active"), 1}}},
        {QStringLiteral("d_kind_par"), QStringLiteral("code"), 3,
         {{QStringLiteral("code"), 3},
          {QStringLiteral("name"), QStringLiteral("بابت خدمت")},
          {QStringLiteral("Active"), 1}}},
        {QStringLiteral("madrak"), QStringLiteral("code"), 5,
         {{QStringLiteral("code"), 5},
          {QStringLiteral("name"), QStringLiteral("دندانپزشك معالج")},
          {QStringLiteral("Active"), 1}}},
    };
    return list;
}

namespace {
// Throws unless t.c is in the parsed description. It looks in describedTables rather than tables()
// for the reason given at describedTable.
void describedColumn(const QString &t, const QString &c) {
    if (!describedTable(t) || !describedTable(t)->column(c))
        throw db::Error(("numbers of an undescribed column: " + t + "." + c).toStdString());
}
}  // namespace

// The counters and the columns holding their numbers. "name counter: holder …";
// "holder/per" holds per of its numbers to one of the counter's; "@name/per" stands
// for every holder of the counter named.
const QList<HeldNumbers> &heldNumbers() {
    // Each text is "name counter: holder …". The head splits on its blank into the name and
    // "table.column"; holders are split on blanks, "/per" giving how many of the holder's numbers
    // one of the counter's stands for, 1 when absent. file uses @visit and so must come after
    // visit.
    static const char *const texts[] = {
        // Visit numbers: a file's admission count gives its next visit (file × 100 + count).
        "visit bimar.Paznum: d_register.RID2 d_savabegh_reg.rid d_tosieh.rid d_tasvir.rid d_Events.Rid "
        "d_tozih_event.rid d_lab.rid d_pardakht.rid d_takhfifb.rid d_nobat.rid d_sandogh.rid",
        // File numbers, and the visits of a file: a visit number holds its file's number.
        "file ts_s.tserial: bimar.pid_s bimar.pid register.RID register.PID d_register.RID d_register.PID "
        "d_savabegh_reg.pid d_Events.PID cash_fish_par.rid @visit/100",
        "internal ts_s.tserial_temp: d_register.Rid_Temp",
        "prescription d_tanzimat.radif_bimeh: d_Events.radif",
        // A refund names the receipt it pays back; at the cash desk, the slip.
        "receipt d_pardakht.row: d_pardakht.row d_pardakht.sh_fish_bar cash_fish_par.radif",
        "slip cash_fish_par.row: cash_fish_par.row cash_fish_par.bargasht d_pardakht.sh_fish_bar",
        "event d_Events.row: d_Events.row d_tozih_event.row_event d_pardakht.row_event d_lab.row_event",
    };
    // Parsed once. Each line is checked against the description, its holders are collected, and
    // the counter is appended, so later lines can refer back to it by name.
    static const QList<HeldNumbers> list = [] {
        QList<HeldNumbers> out;
        for (const char *text : texts) {
            const QString line = QString::fromLatin1(text);
            // Only the part before the first colon is the head: "visit bimar.Paznum" splits into
            // the name visit and the counter bimar.Paznum.
            const QStringList head = line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '));
            // section(…, 1) keeps everything after the first dot as the column.
            HeldNumbers h{head[0], head[1].section(QLatin1Char('.'), 0, 0), head[1].section(QLatin1Char('.'), 1), {}};
            describedColumn(h.table, h.column);
            for (const QString &item : line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString where = item.section(QLatin1Char('/'), 0, 0);
                // For "@visit/100" per is 100; for a plain "d_pardakht.rid" it is 1.
                const qint64 per = item.contains(QLatin1Char('/')) ? item.section(QLatin1Char('/'), 1).toLongLong() : 1;
                if (where.startsWith(QLatin1Char('@'))) {
                    // Searches only the counters already appended, so the counter named must come
                    // earlier in the texts, or db::Error follows.
                    const auto other = std::find_if(out.cbegin(), out.cend(), [&](const HeldNumbers &o) { return o.name == where.mid(1); });
                    if (other == out.cend()) throw db::Error(("held numbers of an undeclared counter: " + where).toStdString());
                    // Copies each holder of the named counter with its per multiplied: under file,
                    // d_Events.Rid taken from visit carries per 100, matching a visit number of
                    // file × 100 + count.
                    for (const db::HeldBy &b : other->heldBy) h.heldBy.append({b.table, b.column, b.per * per});
                    continue;
                }
                // A plain holder must be a described column; the held list keeps the spelling of
                // the text.
                describedColumn(where.section(QLatin1Char('.'), 0, 0), where.section(QLatin1Char('.'), 1));
                h.heldBy.append({where.section(QLatin1Char('.'), 0, 0), where.section(QLatin1Char('.'), 1), per});
            }
            out.append(h);
        }
        return out;
    }();
    return list;
}

// Returns the first counter whose table and column both match without regard to case; nullptr when
// that column is no counter, as for d_pardakht.rid, which only holds numbers.
const HeldNumbers *heldNumbersOf(const QString &table, const QString &column) {
    for (const HeldNumbers &h : heldNumbers())
        if (h.table.compare(table, Qt::CaseInsensitive) == 0 && h.column.compare(column, Qt::CaseInsensitive) == 0) return &h;
    return nullptr;
}

// Matches the name exactly, case included: "visit" finds the counter, while "Visit" throws
// db::Error.
const HeldNumbers &heldNumbersNamed(const QString &name) {
    for (const HeldNumbers &h : heldNumbers())
        if (h.name == name) return h;
    throw db::Error(("no counter named " + name).toStdString());
}

// Each text is "table.column … : reason", and every column before the colon shares the reason
// after it, so the first text yields one entry for each of its eighteen identities. Each column is
// checked by describedColumn when the list is first built.
const QList<NotHeldNumber> &notHeldNumbers() {
    // "table.column … : reason"
    static const char *const texts[] = {
        "bimar.row register.row d_register.row d_tosieh.row d_tasvir.row d_tozih_event.row d_takhfifb.row "
        "d_cash_day.code d_sandogh.row d_nobat.row letter.row Services.row Tservices.row organs_s.Row Takhfifm.row "
        "d_kasr_doc.row d_kasr.row d_savabegh_reg.row: an identity no other column holds; its row is found by the number alone",
        "letter.rid: the letter layout's data set; the program neither writes nor reads its rows",
        "d_tanzimat.rid_temp: a truth value, whether internal file numbers are used",
        "d_tanzimat.c_moayeneh: the code of the examination service",
        "d_cash_day.sh_fish: the bank's deposit slip number as the cashier types it",
        "d_sandogh.bargashti: an amount to pay back",
    };
    static const QList<NotHeldNumber> list = [] {
        QList<NotHeldNumber> out;
        for (const char *text : texts) {
            const QString line = QString::fromUtf8(text);
            // Everything after the first colon, trimmed, so a reason may itself hold colons.
            const QString reason = line.section(QLatin1Char(':'), 1).trimmed();
            // The columns before the colon are split on blanks, with empty parts dropped.
            for (const QString &item : line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString t = item.section(QLatin1Char('.'), 0, 0), c = item.section(QLatin1Char('.'), 1);
                describedColumn(t, c);
                out.append({t, c, reason});
            }
        }
        return out;
    }();
    return list;
}

}  // namespace schema
