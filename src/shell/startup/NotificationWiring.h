#pragma once

// Lets the badges count: registers the catalogue counts that NotificationCount
// reads (cats, foods, daily reward, new songs, themes, tower floors), and the star total the
// tower reads to tell which floors are open.
void WireNotificationCounts();
