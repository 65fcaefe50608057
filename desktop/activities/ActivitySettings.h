// Settings of the side activities that the settings file carries.
#pragma once

#include <QString>

// The host of the news service's feeds (settings key "NewsFeedHost=").
inline const QString kDefaultNewsFeedHost = QStringLiteral("rss.cnn.com");
inline QString NewsFeedHost = kDefaultNewsFeedHost;
