#pragma once

// Notification Centre's notifications as the island lists them.
namespace NotificationStore {

// The setting "notificationsWidget": true when unset or not a Boolean.
bool isEnabled();

}  // namespace NotificationStore
