// The views of the clinic database, in SQL that runs on SQLite and PostgreSQL.
//
// The admission of a visit (d_register row v) is the register row of the same file
// whose L_DATE equals the visit's L_date; among several the highest row; with none,
// the file's highest row. Every view below that reaches register from a visit or an
// event picks that one row, so a file with repeat admissions counts nothing twice.
// An event reaches its visit by d_register.RID2 = d_Events.Rid.

#include "core/database/schema_model.h"
#include "core/database/nullorder.h"

namespace schema {

QString admissionOf(const QString &v, const QString &file) {
    return QStringLiteral("COALESCE((SELECT MAX(ra.row) FROM register ra WHERE ra.RID = %1.RID AND ra.L_DATE = %1.L_date), "
                          "(SELECT MAX(rb.row) FROM register rb WHERE rb.RID = %2))")
        .arg(v, file);
}

namespace {

// An event e with its visit v and the visit's admission r.
QString eventWithAdmission() {
    return QStringLiteral("d_Events e LEFT JOIN d_register v ON v.RID2 = e.Rid "
                          "LEFT JOIN register r ON r.row = %1 ")
        .arg(admissionOf(QStringLiteral("v"), QStringLiteral("e.PID")));
}

// What the patient owes for event e: his share plus the surplus (pardakhtani), and
// that less what was received at the treatment (bedehi). Every reader of an event's
// debt takes these two columns of the events views.
QString eventDebt(const QString &e) {
    const QString payable = QStringLiteral("COALESCE(%1.Sahmp, 0) + COALESCE(%1.Mazad, 0)").arg(e);
    return QStringLiteral("%1 AS pardakhtani, (%1) - COALESCE(%2.dar_bimar, 0) AS bedehi").arg(payable, e);
}
QStringList debtColumns() { return {QStringLiteral("pardakhtani"), QStringLiteral("bedehi")}; }

QString personName(const QString &alias) {
    return QStringLiteral("COALESCE(%1.name, '') || ' ' || COALESCE(%1.family, '')").arg(alias);
}

}  // namespace

const QList<View> &views() {
    static const QList<View> list = {
        // One row per prescription page of a patient, for the insurer claim file.
        {QStringLiteral("vEventsDent"),
         QStringLiteral("SELECT d.name AS d_name, d.nezam, SUM(e.tarefeh) AS s_tarefeh, SUM(e.sahmins) AS s_sahmins, "
                        "SUM(e.sahmp) AS s_sahmp, e.pageno, e.date_noskheh, r.INS_CODE, r.InsNoTamin AS INSNOTamin, "
                        "r.etebar_date, b.name, b.family, e.PID, e.radif, e.Dcode, s.HelpTypeID "
                        "FROM ") +
             eventWithAdmission() +
             QStringLiteral("LEFT JOIN services s ON s.code = e.service "
                            "LEFT JOIN doctors d ON d.code = e.dcode "
                            "LEFT JOIN bimar b ON b.pid_s = r.PID "
                            "GROUP BY d.name, d.nezam, e.pageno, e.date_noskheh, r.INS_CODE, r.InsNoTamin, "
                            "r.etebar_date, b.name, b.family, e.PID, e.Dcode, e.radif, s.HelpTypeID"),
         {}},

        // The visits of the clinic's own patients, each with its admission and patient.
        {QStringLiteral("dent_bimar_reg_v"),
         QStringLiteral("SELECT r.row AS row_r, r.TARKHIS, r.FROM_DATE AS rFROM_DATE, r.INS_CODE, r.INS_NO, r.AGE, "
                        "b.name, b.family, b.Father, b.Sex, b.Dob, b.Job, b.Address, b.Phone, b.row AS row_b, "
                        "r.L_DATE, r.DCODE, r.TO_DATE, r.TO_HOUR, r.P_OPID, r.T_OPID, o.NAME AS n_bimeh, "
                        "v.RID, v.RID2, v.PID, v.semat, v.DAROU, v.EKHTAR, v.C_ELAT, v.RADIO, v.ORJANS, v.LASEH, "
                        "v.PROTEZ, v.ORTO, v.BEHDASHTI, v.RADIO1, v.RADIO2, v.RADIO3, v.RADIO4, "
                        "v.JAR1, v.JAR2, v.JAR3, v.JAR4, v.DARMAN1, v.DARMAN2, v.DARMAN3, v.DARMAN4, "
                        "v.TARMIM1, v.TARMIM2, v.TARMIM3, v.TARMIM4, v.row, v.tozih, v.code_opr, v.s_time, "
                        "v.s_date, v.moaref, v.FROM_DATE, v.Rid_Temp, r.InsNoTamin "
                        "FROM d_register v INNER JOIN register r ON r.row = ") +
             admissionOf(QStringLiteral("v"), QStringLiteral("v.RID")) +
             QStringLiteral(" LEFT JOIN organs_m o ON o.CODE = r.INS_CODE "
                            "LEFT JOIN bimar b ON b.pid_s = r.PID "
                            "WHERE r.bimar_kind = 1"),
         {}},

        // One row per event with its service, doctor and operator names.
        {QStringLiteral("dent_event_v"),
         QStringLiteral("SELECT e.*, s.name AS S_name_f, s.l_name AS S_name_l, d.name AS d_name, ") +
             personName(QStringLiteral("o")) + QStringLiteral(" AS o_name, ") + eventDebt(QStringLiteral("e")) +
             QStringLiteral(" FROM d_Events e LEFT JOIN Services s ON s.code = e.Service "
                            "LEFT JOIN doctors d ON d.code = e.Dcode LEFT JOIN opr o ON o.code = e.Opr"),
         {},
         debtColumns()},

        // One row per admission of a patient of the clinic, for the patient search.
        {QStringLiteral("dent_searchb_v"),
         QStringLiteral("SELECT b.pid_s, b.family, b.name, b.Father, b.Paznum, b.pid, r.TARKHIS, r.FROM_DATE, "
                        "r.L_DATE AS l_date, r.row AS row_r FROM register r LEFT JOIN bimar b ON b.pid_s = r.PID "
                        "WHERE r.bimar_kind = 1"),
         {}},

        // The medical history of a visit with the items' names; row: the order the items
        // were written in.
        {QStringLiteral("dent_savabegh_v"),
         QStringLiteral("SELECT h.rid, h.pid, h.c_savabegh, p.name AS n_savabegh, h.s_date, h.row FROM d_savabegh_reg h "
                        "LEFT JOIN d_savabegh_pezeshki p ON p.code = h.c_savabegh"),
         {},
         {QStringLiteral("row")}},

        // The treatment advice with the service names.
        {QStringLiteral("dent_v_tosieh"),
         QStringLiteral("SELECT t.*, s.name AS S_name_f, s.l_name AS S_name_l FROM d_tosieh t "
                        "LEFT JOIN Services s ON s.code = t.service"),
         {}},

        // Laboratory orders with patient, doctor, laboratory and purpose names; the teeth
        // joined as the events join them (upper right <> upper left).
        {QStringLiteral("dent_lab"),
         QStringLiteral("SELECT l.*, ") + personName(QStringLiteral("b")) +
             QStringLiteral(" AS n_BIMAR, d.name AS n_doc, c.name AS n_lab, s.name AS n_gehat, "
                            "COALESCE(l.dandan2, '') || '<>' || COALESCE(l.dandan1, '') AS dandan_top, "
                            "COALESCE(l.dandan4, '') || '<>' || COALESCE(l.dandan3, '') AS dandan_but "
                            "FROM d_lab l LEFT JOIN d_register v ON v.RID2 = l.rid "
                            "LEFT JOIN bimar b ON b.pid_s = v.PID LEFT JOIN doctors d ON d.code = l.c_doc "
                            "LEFT JOIN d_lab_company c ON c.code = l.c_kind_lab "
                            "LEFT JOIN Services s ON s.code = l.c_gehat"),
         {}},

        // Insurers for pick lists. deduct is the percent of the insurer's latest coverage
        // period (highest From_d, then highest Row): the period holding today cannot be
        // chosen here without today's date in the same text form as the stored dates.
        {QStringLiteral("vlab_organ"),
         QStringLiteral("SELECT m.CODE AS code, m.NAME AS name, m.ACTIVE AS active, "
                        "(SELECT p.Deduct FROM organs_s p WHERE p.Code = m.CODE "
                        "ORDER BY ") + db::nullsLow(QStringLiteral("p.From_d DESC")) +
             QStringLiteral(", p.Row DESC LIMIT 1) AS deduct FROM organs_m m"),
         {}},

        // Cash-desk slips with the sending operator, the patient, his latest admission's
        // insurer, the doctor and the service and group names.
        {QStringLiteral("vcash_fish_par"),
         QStringLiteral("SELECT c.*, ") + personName(QStringLiteral("o")) +
             QStringLiteral(" AS name_opr, b.name, b.family, r.bimar_kind, r.INS_CODE AS ins_code, "
                            "d.name AS name_doctor, d.madrak, s.name AS service_name, g.name AS name_ser "
                            "FROM cash_fish_par c LEFT JOIN opr o ON o.code = c.send_opr "
                            "LEFT JOIN bimar b ON b.pid_s = c.rid "
                            "LEFT JOIN register r ON r.row = (SELECT MAX(rc.row) FROM register rc WHERE rc.RID = c.rid) "
                            "LEFT JOIN doctors d ON d.code = c.doctor LEFT JOIN Services s ON s.code = c.service "
                            "LEFT JOIN Tservices g ON g.code = c.tservice"),
         {}},

        // Operators with the names of their degree and (first) workplace.
        {QStringLiteral("person_view"),
         QStringLiteral("SELECT o.*, m.name AS name_madrak, h.name AS name_mahal FROM opr o "
                        "LEFT JOIN madrak m ON m.code = o.madrak LEFT JOIN mahal h ON h.code = o.mahal1"),
         {}},

        // For a letter template, the table or view its merge values come from: the name
        // of the template's field group.
        {QStringLiteral("nameh_view"),
         QStringLiteral("SELECT g.code, v.name AS name_f1 FROM sub_g g LEFT JOIN code_v v ON v.code = g.code_view"),
         {}},

        // One row per event with patient, doctor, service, group and insurer names.
        {QStringLiteral("dent_v_tot_rep"),
         QStringLiteral("SELECT e.Rid AS rid, e.PID, e.Dcode AS dcode, d.name AS d_name, e.Service AS service, "
                        "e.Tservice AS tservice, s.name AS sf_name, s.l_name AS sl_name, g.name AS tf_name, "
                        "g.l_name AS tl_name, b.name, b.family, o.NAME AS Org_name, r.INS_CODE, r.AGE, b.Sex, "
                        "e.Sdate AS sdate, e.stime, e.date_moalejeh, e.Opr AS opr, e.Tarefeh AS tarefeh, "
                        "e.Doctorpercent AS doctorpercent, e.Doctormablagh AS doctormablagh, e.darsad, "
                        "e.Sahmins AS sahmins, e.Sahmp AS sahmp, e.row AS row_event FROM ") +
             eventWithAdmission() +
             QStringLiteral("LEFT JOIN doctors d ON d.code = e.Dcode LEFT JOIN Services s ON s.code = e.Service "
                            "LEFT JOIN Tservices g ON g.code = e.Tservice LEFT JOIN bimar b ON b.pid_s = e.PID "
                            "LEFT JOIN organs_m o ON o.CODE = r.INS_CODE"),
         {}},

        // One row per event with the data of its doctor.
        {QStringLiteral("dent_v_karkerd_doctors"),
         QStringLiteral("SELECT d.nezam, d.dar_maliyat, d.accunt, e.Dcode AS dcode, d.name, d.darsad, "
                        "x.name AS n_estekh, e.Doctormablagh AS doctormablagh, e.Tarefeh AS tarefeh, "
                        "e.Snum AS snum, e.Mazad AS mazad, e.date_moalejeh, e.stime, e.row AS row_event "
                        "FROM d_Events e LEFT JOIN doctors d ON d.code = e.Dcode "
                        "LEFT JOIN estekhdam x ON x.code = d.est"),
         {}},

        // Deductions per doctor and day.
        {QStringLiteral("dent_kasr"),
         QStringLiteral("SELECT c_doc, date_kasr, SUM(mablagh_bim) AS sum_bim, SUM(mablagh_bar) AS sum_bar "
                        "FROM d_kasr_doc GROUP BY c_doc, date_kasr"),
         {}},

        // Per doctor, treatment date and percent: the tariff of the events (unit tariff
        // times count; a missing count is one) and the doctors' amounts.
        {QStringLiteral("dent_event_per_kase"),
         QStringLiteral("SELECT Dcode AS dcode, date_moalejeh, Doctorpercent AS doctorpercent, "
                        "SUM(COALESCE(Tarefeh, 0) * COALESCE(Snum, 1)) AS sum_tar, "
                        "SUM(Doctormablagh) AS sum_mab_doc FROM d_Events "
                        "GROUP BY Dcode, date_moalejeh, Doctorpercent"),
         {}},

        // Payment rows with the patient of the visit, the service (of the settled event,
        // else of the payment) and the doctor credited; dar_bimar is what the row
        // received less what it paid back.
        {QStringLiteral("dent_par_ser"),
         QStringLiteral("SELECT p.row, p.rid, ") + personName(QStringLiteral("b")) +
             QStringLiteral(" AS b_name, s.name AS n_ser, p.pardate, p.PAR_TIME, e.date_moalejeh, e.Tarefeh AS tarefeh, "
                            "e.Sahmp AS sahmp, COALESCE(p.par_shodeh, 0) - COALESCE(p.barghasht, 0) AS dar_bimar, "
                            "d.name AS n_doc, e.Doctormablagh AS doctormablagh, p.c_kind, p.doc "
                            "FROM d_pardakht p LEFT JOIN d_Events e ON e.row = p.row_event "
                            "LEFT JOIN d_register v ON v.RID2 = p.rid LEFT JOIN bimar b ON b.pid_s = v.PID "
                            "LEFT JOIN Services s ON s.code = COALESCE(e.Service, p.code_service) "
                            "LEFT JOIN doctors d ON d.code = p.doc"),
         {}},

        // A visit with its patient.
        {QStringLiteral("dent_bim_reg_main"),
         QStringLiteral("SELECT v.RID2, b.name, b.family, v.moaref AS MOAREF FROM d_register v "
                        "LEFT JOIN bimar b ON b.pid_s = v.PID"),
         {}},

        // A doctor's receipts of one day: received less paid back, by payment date.
        {QStringLiteral("dent_dar_doc"),
         QStringLiteral("SELECT doc AS dcode, pardate AS date_moalejeh, "
                        "SUM(COALESCE(par_shodeh, 0) - COALESCE(barghasht, 0)) AS s_dar "
                        "FROM d_pardakht GROUP BY doc, pardate"),
         {}},

        // A doctor's discounts of one day.
        {QStringLiteral("dent_takh_doc"),
         QStringLiteral("SELECT c_doc, Tdate, SUM(mablagh) AS S_TAKH FROM d_takhfifb GROUP BY c_doc, Tdate"),
         {}},

        // One row per event with its admission, patient, insurer, doctor and service:
        // the rows of a doctor's performance.
        {QStringLiteral("dent_v_event_reg"),
         QStringLiteral("SELECT e.row AS row_event, e.Rid AS rid, e.PID, e.Dcode AS dcode, e.Service AS service, "
                        "e.Tservice AS tservice, e.date_moalejeh, e.Sdate AS sdate, e.stime, e.Tarefeh AS tarefeh, "
                        "e.Snum AS snum, e.Mazad AS mazad, e.dar_bimar, e.Doctorpercent AS doctorpercent, "
                        "e.Doctormablagh AS doctormablagh, e.Sahmins AS sahmins, e.Sahmp AS sahmp, e.Opr AS opr, "
                        "r.INS_CODE, r.INS_NO, r.bimar_kind, ") +
             personName(QStringLiteral("b")) +
             QStringLiteral(" AS b_name, o.NAME AS n_bimeh, d.name AS d_name, s.name AS s_name_f, "
                            "s.l_name AS s_name_l, ") +
             eventDebt(QStringLiteral("e")) + QStringLiteral(" FROM ") + eventWithAdmission() +
             QStringLiteral("LEFT JOIN organs_m o ON o.CODE = r.INS_CODE LEFT JOIN bimar b ON b.pid_s = e.PID "
                            "LEFT JOIN doctors d ON d.code = e.Dcode LEFT JOIN Services s ON s.code = e.Service"),
         {},
         debtColumns()},

        // One row per event with the insurer and insurance number of its admission.
        {QStringLiteral("dent_v_event_ins"),
         QStringLiteral("SELECT e.*, r.INS_CODE AS ins_code, r.INS_NO AS ins_no FROM ") + eventWithAdmission(), {}},
    };
    return list;
}

}  // namespace schema
