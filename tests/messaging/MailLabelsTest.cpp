// Texts whose label says another charset than their bytes are in, as real programs write them: UTF-8
// under a Chinese, Japanese or Korean label (a program that labels its UTF-8 with the user's code
// page), a Latin-1 word in a European text labelled UTF-8, and GBK labelled UTF-8 (a Chinese program
// that labels its own bytes so). Each is read as a body and as a subject, and one such letter
// through the real Dovecot to the receive window.
#include "MailReceiveFixture.h"

#include "common/MailHtmlBounds.h"
#include "messaging/mail/MailPageBrowser.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QStringEncoder>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace maillabels {

// A letter of one text, its bytes in base64 under the label, with a subject of the same bytes in
// two encoded words under the label, cut between them at a byte in the middle.
QByteArray LabelledLetter(const QByteArray& bytes, const QByteArray& label)
{
    const qsizetype half = bytes.size() / 2;
    const auto word = [&](QByteArrayView part) -> QByteArray {
        return "=?" + label + "?B?" + part.toByteArray().toBase64() + "?=";
    };
    return Crlf(
        "From: someone@pelto.test\nTo: box@pelto.test\nDate: Fri, 01 Mar 2024 09:30:00 +0800\nSubject: " +
        word(QByteArrayView(bytes).first(half)) + "\n " + word(QByteArrayView(bytes).sliced(half)) +
        "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=" + label +
        "\nContent-Transfer-Encoding: base64\n\n" + bytes.toBase64() + "\n");
}

// The subject and the one text of a letter, as read.
struct Reading
{
    QString subject;
    QString body;
};

Reading Read(const QByteArray& letter)
{
    const ParsedMail mail = ParseMailMessage(letter);
    Reading reading{mail.subject, {}};
    for (const MailPart& part : mail.parts) {
        if (part.kind == MailPart::Kind::Text)
            reading.body += part.text;
    }
    return reading;
}

const QString kQuotation = u"李经理您好，附件是本周报价单，请查收。如有疑问请随时联系我。"_s;

// UTF-8 under a CJK label reads as UTF-8 where its characters are all of three bytes, or where the
// label's Windows code page cannot read it without replacing; what the label reads whole stays as
// it reads it where its UTF-8 reading holds characters of two bytes (GBK's "谢谢" is UTF-8 too).
TEST(MailLabels, Utf8UnderACjkLabelReadsAsUtf8)
{
    struct Case
    {
        QByteArray label;
        QString text;
    };
    const QString japanese = u"田中様、いつもお世話になっております。見積書を添付いたします。"_s;
    const QString korean = u"김 부장님, 안녕하세요. 이번 주 견적서를 첨부합니다."_s;
    const Case cases[] = {
        {"gb2312", kQuotation},     {"GB2312", u"发票"_s},        {"gbk", kQuotation},
        {"x-gbk", kQuotation},      {"gb18030", kQuotation},      {"big5", kQuotation},
        {"big5-hkscs", kQuotation}, {"euc-kr", korean},           {"ks_c_5601-1987", korean},
        {"shift_jis", japanese},    {"Shift-JIS", kQuotation},    {"euc-jp", japanese},
        {"iso-2022-jp", japanese},  {"gb2312", u"Re: 报价 Q4"_s}, {"gbk", u"发票"_s},
        {"gb2312", u"合同"_s},
    };
    for (const Case& c : cases) {
        const Reading read = Read(LabelledLetter(c.text.toUtf8(), c.label));
        EXPECT_EQ(read.body.trimmed().toStdString(), c.text.toStdString()) << c.label.toStdString();
        EXPECT_EQ(read.subject.toStdString(), c.text.toStdString()) << c.label.toStdString();
    }
    // the label's own reading, where it reads the bytes whole
    const struct
    {
        QByteArray label;
        QByteArray bytes;
        QString text;
    } own[] = {
        {"gbk", ToGb18030(u"谢谢"_s), u"谢谢"_s},
        {"gb2312", ToGb18030(u"谢谢同志"_s), u"谢谢同志"_s},
        {"gbk", ToGb18030(kQuotation), kQuotation},
    };
    for (const auto& c : own) {
        const Reading read = Read(LabelledLetter(c.bytes, c.label));
        EXPECT_EQ(read.body.trimmed().toStdString(), c.text.toStdString()) << c.label.toStdString();
        EXPECT_EQ(read.subject.toStdString(), c.text.toStdString()) << c.label.toStdString();
    }
}

// A European business text in UTF-8 with the word in braces in Latin-1: the text as written, each
// byte of that word that is no ASCII one U+FFFD, as Python reads it.
struct European
{
    QByteArray bytes;
    QString text;
};

European Mixed(const QString& sentence)
{
    const qsizetype open = sentence.indexOf(u'{');
    const qsizetype close = sentence.indexOf(u'}');
    const QString word = sentence.mid(open + 1, close - open - 1);
    European mixed{sentence.first(open).toUtf8() + word.toLatin1() + sentence.sliced(close + 1).toUtf8(), {}};
    QString read = word;
    for (QChar& c : read)
        c = c.unicode() < 0x80 ? c : QChar(QChar::ReplacementCharacter);
    mixed.text = sentence.first(open) + read + sentence.sliced(close + 1);
    return mixed;
}

const char16_t* const kEuropean[] = {
    // French
    u"Veuillez trouver ci-joint la facture {réglée} pour le mois de décembre.",
    u"Nous vous remercions de votre {intérêt} pour nos produits et restons à votre disposition.",
    u"La livraison est prévue pour {février}, comme convenu lors de notre réunion.",
    u"Merci de confirmer la {référence} de la commande avant vendredi.",
    u"Le devis ci-joint reste valable trente jours à compter de sa {réception}.",
    u"{Très} cordialement, le service comptabilité",
    u"Pourriez-vous nous indiquer la {quantité} souhaitée pour la prochaine livraison ?",
    u"Le {siège} social a déménagé à Lyon depuis le 1er janvier.",
    u"Je reste à votre {entière} disposition pour toute question.",
    // German
    u"Sehr geehrte Frau {Müller}, anbei erhalten Sie die Rechnung für März.",
    u"Vielen Dank für Ihre Bestellung, die Lieferung erfolgt {nächste} Woche.",
    u"Mit freundlichen {Grüßen} aus München",
    u"Bitte {überweisen} Sie den Betrag bis zum Monatsende.",
    u"Das Angebot ist {gültig} bis Ende Dezember.",
    u"Für {Rückfragen} stehe ich Ihnen gern zur Verfügung.",
    u"Bitte senden Sie uns die {Auftragsbestätigung} unterschrieben zurück.",
    u"Die {Größe} der Lieferung beträgt zwölf Paletten.",
    u"Wir freuen uns auf Ihre {Rückmeldung}.",
    // Spanish
    u"Estimado señor {García}, le adjunto la factura del mes de diciembre.",
    u"Le agradecemos su pedido; el envío saldrá el próximo {miércoles}.",
    u"Por favor, confirme la {recepción} de la mercancía.",
    u"El presupuesto tiene una validez de treinta {días}.",
    u"Quedamos a su disposición para cualquier {aclaración}.",
    u"La {reunión} se celebrará en Madrid el lunes.",
    u"Adjuntamos el {catálogo} actualizado con los nuevos precios.",
    u"Le rogamos que realice el pago antes del {último} día del mes.",
    u"¿Podría enviarnos la {información} bancaria?",
    // Portuguese
    u"Prezado Sr. João, segue em anexo a {cotação} solicitada.",
    u"Agradecemos a sua {atenção} e aguardamos o seu retorno.",
    u"A entrega está prevista para o {próximo} mês.",
    u"Por favor, confirme o {número} do pedido.",
    u"Seguem as {informações} bancárias para o pagamento.",
    u"A {reunião} foi adiada para sexta-feira.",
    u"O preço inclui o {serviço} de instalação.",
    u"Estamos à {disposição} para quaisquer dúvidas.",
    u"Obrigado pela {preferência}.",
    // Italian
    u"Le invio in allegato la fattura, come {già} concordato.",
    u"La consegna è prevista per {lunedì} prossimo.",
    u"La {qualità} della merce è stata verificata.",
    u"Il pagamento {è} stato ricevuto, grazie.",
    u"Vi preghiamo di confermare la {quantità} ordinata.",
    u"L'offerta {sarà} valida fino a fine mese.",
    u"Cordiali saluti, {Niccolò} Rossi.",
    u"{Perché} la spedizione è in ritardo?",
    u"Potete inviarci la {disponibilità} aggiornata?",
    // Swedish
    u"Bifogat finner du fakturan {för} mars månad.",
    u"Leveransen sker {nästa} vecka enligt överenskommelse.",
    u"Tack {så} mycket för din beställning.",
    u"Vänliga {hälsningar} från Göteborg.",
    u"Offerten {gäller} i trettio dagar.",
    u"Mötet {är} flyttat till torsdag.",
    u"Fakturan {förfaller} till betalning den 30 december.",
    u"{Återförsäljaren} har bekräftat ordern.",
    u"Vi {önskar} er en god jul.",
};

// Latin-1 words whose two accented bytes end the word, before a blank or a stop, in texts whose
// other accented letters are UTF-8: read as UTF-8, those bytes replaced, as Python reads them.
const char16_t* const kEuropeanWordEnds[] = {
    u"Sehr geehrte Frau Müller, anbei die Rechnung für März. {Grüß} Gott",
    u"Die Torte für Jürgen ist sehr {süß}.",
    u"Le dossier a été {créé} hier, merci.",
    u"Die Prüfung der Firma {KÄÖ} ist erledigt.",
    u"El señor {MUÑÚ} llegó ayer.",
};

// Chinese business texts in GBK, labelled UTF-8.
const char16_t* const kGbk[] = {
    u"李经理您好，附件是本周报价单，请查收。",
    u"关于2026年第四季度的采购计划",
    u"回复：合同第三版修改意见",
    u"ERP系统升级通知",
    u"Q4报价单（含税）",
    u"请确认订单号PO-2026-118的交货日期",
    u"发票已寄出，请注意查收",
    u"王总：您好！上月货款已于今日汇出。",
    u"【通知】春节放假安排",
    u"产品目录2026版.pdf 请下载",
    u"客户回访记录表",
    u"张三 13800138000 北京市朝阳区",
    u"样品已通过DHL发出，单号1234567890",
    u"会议纪要：新产品上市讨论",
    u"贵公司的iPhone配件订单已确认",
    u"库存盘点结果（截至12月15日）",
    u"催款函：请于本月底前付清余款",
    u"新年快乐，万事如意！",
    u"工资条 2026年11月",
    u"Re: 报价",
    // a character alone after a Latin letter, beside Chinese words
    u"PDF版 报价单已发送",
};

// Both directions, as bodies and as subjects: a European text labelled UTF-8 whose Latin-1 word's
// bytes stand alone reads as UTF-8, those bytes replaced; GBK labelled UTF-8, whose bytes pair as
// GBK characters, reads as GBK.
TEST(MailLabels, StrayBytesAloneReadAsUtf8AndPairedOnesAsGbk)
{
    int europeanRight = 0;
    int europeanSubjects = 0;
    for (const char16_t* sentence : kEuropean) {
        const European mixed = Mixed(QString::fromUtf16(sentence));
        const Reading read = Read(LabelledLetter(mixed.bytes, "utf-8"));
        europeanRight += read.body.trimmed() == mixed.text ? 1 : 0;
        europeanSubjects += read.subject == mixed.text ? 1 : 0;
        EXPECT_EQ(read.body.trimmed().toStdString(), mixed.text.toStdString());
        EXPECT_EQ(read.subject.toStdString(), mixed.text.toStdString());
    }
    for (const char16_t* sentence : kEuropeanWordEnds) {
        const European mixed = Mixed(QString::fromUtf16(sentence));
        const Reading read = Read(LabelledLetter(mixed.bytes, "utf-8"));
        europeanRight += read.body.trimmed() == mixed.text ? 1 : 0;
        europeanSubjects += read.subject == mixed.text ? 1 : 0;
        EXPECT_EQ(read.body.trimmed().toStdString(), mixed.text.toStdString());
        EXPECT_EQ(read.subject.toStdString(), mixed.text.toStdString());
    }
    int gbkRight = 0;
    int gbkSubjects = 0;
    for (const char16_t* sentence : kGbk) {
        const QString text = QString::fromUtf16(sentence);
        for (const char* label : {"utf-8", "UTF8"}) {
            const Reading read = Read(LabelledLetter(ToGb18030(text), label));
            gbkRight += read.body.trimmed() == text ? 1 : 0;
            gbkSubjects += read.subject == text ? 1 : 0;
            EXPECT_EQ(read.body.trimmed().toStdString(), text.toStdString()) << label;
            EXPECT_EQ(read.subject.toStdString(), text.toStdString()) << label;
        }
    }
    std::printf("European texts with a Latin-1 word read right: %d of %zu bodies, %d subjects; GBK labelled "
                "UTF-8: %d of %zu bodies, %d subjects\n",
                europeanRight, std::size(kEuropean) + std::size(kEuropeanWordEnds), europeanSubjects,
                gbkRight, 2 * std::size(kGbk), gbkSubjects);
}

// Texts in the label's own charset, short ones among them, that its Windows code page reads whole:
// read so, even where their bytes are UTF-8 too ("聯系" in GBK is UTF-8 for "ϵ").
const struct
{
    const char* label;
    const char* codec; // whose bytes
    const char16_t* text;
} kOwnTexts[] = {
    {"gb2312", "GB18030", u"聯系"},
    {"gb2312", "GB18030", u"貨號"},
    {"gb2312", "GB18030", u"還"},
    {"gb2312", "GB18030", u"請聯系我們"},
    {"gb2312", "GB18030", u"谢谢"},
    {"gb2312", "GB18030", u"报价单"},
    {"gb2312", "GB18030", u"李经理您好，附件是本周报价单，请查收。"},
    {"gb2312", "GB18030", u"Re: 报价 Q4"},
    {"gbk", "GB18030", u"聯系"},
    {"GB2312", "GB18030", u"貨號"},
    {"big5", "Big5-HKSCS", u"聯系"},
    {"big5", "Big5-HKSCS", u"請查收報價單"},
    {"euc-kr", "windows-949", u"견적서"},
    {"shift_jis", "Shift_JIS", u"見積書"},
};

QByteArray Encoded(const char* codec, const QString& text)
{
    QStringEncoder encoder(codec);
    EXPECT_TRUE(encoder.isValid()) << codec;
    return encoder.encode(text);
}

TEST(MailLabels, TextsTheLabelsCodePageReadsWholeStayItsOwn)
{
    for (const auto& c : kOwnTexts) {
        const QString text = QString::fromUtf16(c.text);
        const Reading read = Read(LabelledLetter(Encoded(c.codec, text), c.label));
        EXPECT_EQ(read.body.trimmed().toStdString(), text.toStdString()) << c.label;
        EXPECT_EQ(read.subject.toStdString(), text.toStdString()) << c.label;
    }
}

// UTF-8 under a Chinese label whose last character a cut took, or that holds one stray byte (a
// Latin-1 no-break space): read as UTF-8, that character or byte replaced.
TEST(MailLabels, Utf8WithOneFlawUnderACjkLabelReadsAsUtf8)
{
    const QString replaced(QChar::ReplacementCharacter);
    const QString greeting = u"李经理您好 附件是本周报价单 请查收"_s;
    const struct
    {
        QByteArray label;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"gb2312", kQuotation.toUtf8().chopped(1), kQuotation.chopped(1) + replaced},
        {"gb2312", kQuotation.toUtf8().chopped(2), kQuotation.chopped(1) + replaced},
        {"big5", kQuotation.toUtf8().chopped(1), kQuotation.chopped(1) + replaced},
        {"gbk", u"合同已签"_s.toUtf8().chopped(1), u"合同已"_s + replaced},
        {"gb2312", greeting.toUtf8().replace(' ', '\xA0'), QString(greeting).replace(u' ', replaced)},
        {"big5", greeting.toUtf8().replace(' ', '\xA0'), QString(greeting).replace(u' ', replaced)},
        {"gb2312", u"报价单"_s.toUtf8().insert(3, '\xA0'), u"报"_s + replaced + u"价单"_s},
    };
    for (const auto& c : cases) {
        // (the subject's words are cut in the middle, where no character is cut)
        const Reading read = Read(LabelledLetter(c.bytes, c.label));
        EXPECT_EQ(read.body.trimmed().toStdString(), c.text.toStdString()) << c.label.toStdString();
        EXPECT_EQ(read.subject.toStdString(), c.text.toStdString()) << c.label.toStdString();
    }
}

// Real GBK and Big5 texts, cut inside their last character or spoiled by a stray byte, are never
// read as UTF-8: their characters before the flaw stay.
TEST(MailLabels, SpoiledGbkAndBig5TextsNeverReadAsUtf8)
{
    int texts = 0;
    for (const auto& c : kOwnTexts) {
        if (std::string_view(c.codec) == "windows-949" || std::string_view(c.codec) == "Shift_JIS")
            continue;
        const QString text = QString::fromUtf16(c.text);
        const QByteArray bytes = Encoded(c.codec, text);
        const Reading cut = Read(LabelledLetter(bytes.chopped(1), c.label));
        if (text.back().unicode() >= 0x80) {
            EXPECT_EQ(cut.body.trimmed().toStdString(),
                      QString(text.chopped(1) + QChar(QChar::ReplacementCharacter)).toStdString())
                << c.label;
        }
        for (qsizetype at = 2; at < bytes.size(); at += 2) {
            QByteArray spoiled = bytes;
            spoiled.insert(at, '\xA0');
            const Reading read = Read(LabelledLetter(spoiled, c.label));
            for (const QString& shown : {read.body.trimmed(), read.subject}) {
                EXPECT_NE(shown.toStdString(), QString::fromUtf8(spoiled).toStdString()) << c.label;
                EXPECT_TRUE(shown.startsWith(text.first(1))) << c.label << ' ' << shown.toStdString();
            }
            ++texts;
        }
    }
    EXPECT_GT(texts, 20);
}

} // namespace maillabels

// Through the real Dovecot: a letter in UTF-8 labelled gb2312 and one in UTF-8 with a Latin-1 word
// reach the list and the page with their words.
TEST_F(MailReceiveTest, LettersWhoseLabelLiesReachTheListAndThePageWithTheirWords)
{
    MessageLog log;
    const maillabels::European german =
        maillabels::Mixed(u"Sehr geehrte Frau {Müller}, anbei erhalten Sie die Rechnung für März."_s);
    Put(u"1.gb2312"_s, maillabels::LabelledLetter(maillabels::kQuotation.toUtf8(), "gb2312"));
    Put(u"2.latin1"_s, maillabels::LabelledLetter(german.bytes, "utf-8"));
    Receive();
    ASSERT_EQ(Subjects().join(u'\n').toStdString(),
              QStringList({maillabels::kQuotation, german.text}).join(u'\n').toStdString());
    const auto shown = [&] { return WithoutAddedBreaks(m_receiver.browser->toPlainText()); };
    Show(0);
    EXPECT_TRUE(shown().contains(u"主题: "_s + maillabels::kQuotation)) << shown().toStdString();
    EXPECT_EQ(shown().count(maillabels::kQuotation), 2) << shown().toStdString();
    Show(1);
    EXPECT_TRUE(shown().contains(german.text)) << shown().toStdString();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}
