// The mail account of the companion's own mailbox, as the mail window last
// loaded or saved it. The passwords are held in clear only here in memory;
// the settings file keeps them protected for the user.
#pragma once

#include <QString>

inline QString MailUserAddress;       // the user's address: every mail goes there
inline QString MailCompanionAddress;  // the companion's address: the sender
inline QString PopServer;
inline QString PopUser;
inline QString PopPassword;
inline int PopPort = 0;
inline QString SmtpServer;
inline QString SmtpUser;
inline QString SmtpPassword;
inline int SmtpPort = 0;
inline bool PopSsl = false;
inline bool SmtpSsl = false;
inline bool LeaveMailOnServer = false;
// The mail switch: periodic checks run and new mails are answered. Never
// stored: each program run starts with it off.
inline bool EmailReplyEnabled = false;
