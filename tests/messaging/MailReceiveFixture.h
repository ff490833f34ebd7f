#pragma once

#include "MailFixture.h"

#include "lists/StripeListCtrl.h"
#include "messaging/mail/DialogRecvEmail.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A message's text with CRLF line ends, as a mailbox holds it.
inline QByteArray Crlf(QByteArray text)
{
    text.replace("\r\n", "\n");
    return text.replace("\n", "\r\n");
}

// The receive window on the mailbox "box@pelto.test" of the test servers, emptied first.
class MailReceiveTest : public MailServerTest
{
protected:
    static QString Box() { return QStringLiteral("box@pelto.test"); }

    void SetUp() override
    {
        MailServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Servers().ClearMailbox(Box()));
        m_receiver.account = ServerAccount(Box());
        m_receiver.OnInitDialog();
    }

    void Put(const QString& name, const QByteArray& message)
    {
        ASSERT_TRUE(Servers().PutMessage(Box(), name, message));
    }

    void Receive()
    {
        m_receiver.OnReceive();
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    }
    void Show(int row)
    {
        m_receiver.mailList->SelectOnly(row);
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    }
    QStringList Subjects() const
    {
        QStringList subjects;
        for (const ReceivedMailInfo& mail : m_receiver.mails)
            subjects << mail.subject;
        return subjects;
    }

    CDialogRecvEmail m_receiver;
};
