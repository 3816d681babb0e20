/*
 * Gives a test a desktop session of its own to send notifications to. The bus object starts the
 * daemon and reads the address it prints; the server connects there, claims its name and answers
 * calls on its own thread. That thread decodes each Notify call into a record and appends it under
 * a mutex, and the test thread reads copies or waits for a count. Build the bus before the server
 * and destroy it after. Startup failures are not thrown, so check address() and ready() first.
 */
#pragma once
// A private D-Bus session bus for a test (its own dbus-daemon, killed at the end) and a notification
// server on it that owns org.freedesktop.Notifications and records every Notify call it answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace truck::testing {

class PrivateSessionBus {
 public:
  // With unix:dir the daemon picks the socket's name inside the temporary folder, so the address
  // is not known until the daemon prints it.
  PrivateSessionBus() : dir_("truck-bus") {
    const auto config = dir_.Write(
        "bus.conf", R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + dir_.path().string() +
                        R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    int out[2];
    // Both pipe ends close in the child when it starts the daemon; the copy that adddup2 places on
    // stdout does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Kept in a variable because argv holds a pointer into it until the spawn call returns.
    std::string configArg = "--config-file=" + config.string();
    std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArg.data(),
                               const_cast<char*>("--print-address"), const_cast<char*>("--nofork"), nullptr};
    const int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go, or the read loop below would never see end of file if the
    // daemon quit without printing an address.
    close(out[1]);
    if (rc != 0) {
      // pid_ is unspecified after a failed spawn; 0 keeps the destructor from signalling some
      // other process.
      pid_ = 0;
      close(out[0]);
      return;
    }
    // Reads up to the line break and no further. If the daemon exits first, the loop ends and the
    // address stays empty.
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
  }
  ~PrivateSessionBus() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child, and it also means the daemon has ended before dir_ removes its
    // folder.
    waitpid(pid_, &status, 0);
  }
  // A copy would signal and wait for the same process a second time.
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the daemon could not be started.
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  pid_t pid_ = 0;
  std::string address_;
};

struct ReceivedNotification {
  std::string appName;
  // Starts at a value other than the 0 tests expect, so a field that was never filled in is
  // noticed.
  std::uint32_t replacesId = 99;
  std::string appIcon;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::map<std::string, std::string> hints;  // string hints
  int urgency = -1;                          // the byte hint "urgency"; -1 when absent
  std::int32_t expireTimeout = 0;
};

class NotificationServer {
 public:
  explicit NotificationServer(const std::string& address) {
    // Static because sd-bus keeps using the table after it is registered. The Notify signature
    // lists app name, replaced id, icon, summary, body, actions, hints and timeout, the order in
    // which OnNotify reads them.
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &NotificationServer::OnNotify,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetCapabilities", "", "as", &NotificationServer::OnCapabilities,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", &NotificationServer::OnInformation,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    if (sd_bus_new(&bus_) < 0) return;
    int r = sd_bus_set_address(bus_, address.c_str());
    // Each step runs only if the one before succeeded, and r keeps the first error. The object is
    // registered before the name is requested, so a client that finds the name also finds the
    // methods.
    if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
    if (r >= 0) r = sd_bus_start(bus_);
    if (r >= 0)
      r = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", kVtable, this);
    if (r >= 0) r = sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0);
    ready_ = r >= 0;
    // From here until the join, the connection is used by this thread alone; an sd_bus object must
    // not be shared between threads without locking.
    thread_ = std::thread([this] { Serve(); });
  }
  ~NotificationServer() {
    // Serve() sees the flag within about 20 ms, its longest wait. The join comes before the
    // connection is closed, as the thread still uses it.
    stop_ = true;
    thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  bool ready() const { return ready_; }
  std::vector<ReceivedNotification> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits (up to 10 s) until at least count notifications have arrived.
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The condition is checked before sleeping, so notifications that arrived earlier count too.
    // Returns false if the time runs out.
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
  }

 private:
  void Serve() {
    while (!stop_ && ready_) {
      // A positive result means something was handled and more may be queued, so the loop goes
      // round at once. On 0 it waits at most 20,000 microseconds, and an error ends the thread.
      const int r = sd_bus_process(bus_, nullptr);
      if (r < 0) return;
      if (r == 0) sd_bus_wait(bus_, 20'000);
    }
  }

  static int OnNotify(sd_bus_message* m, void* self, sd_bus_error*) {
    auto& server = *static_cast<NotificationServer*>(self);
    ReceivedNotification n;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    // The strings belong to the message, so they are copied into the record below.
    int r = sd_bus_message_read(m, "susss", &app, &n.replacesId, &icon, &summary, &body);
    if (r < 0) return r;
    n.appName = app;
    n.appIcon = icon;
    n.summary = summary;
    n.body = body;
    char** actions = nullptr;
    // Unlike the strings above, this array and its entries are allocated for the caller, so both
    // are freed here.
    r = sd_bus_message_read_strv(m, &actions);
    if (r < 0) return r;
    for (char** a = actions; a && *a; ++a) {
      n.actions.emplace_back(*a);
      free(*a);
    }
    free(actions);
    r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Enters one key and value pair per turn; 0 marks the end of the array and a negative value an
    // error.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      const std::string name = key;
      const char* contents = nullptr;
      // Looks at the type inside the variant without consuming it, since the read call has to name
      // that type.
      sd_bus_message_peek_type(m, nullptr, &contents);
      if (std::string(contents) == "s") {
        const char* value = nullptr;
        sd_bus_message_read(m, "v", "s", &value);
        n.hints[name] = value;
      } else if (std::string(contents) == "y") {
        std::uint8_t value = 0;
        sd_bus_message_read(m, "v", "y", &value);
        if (name == "urgency") n.urgency = value;
      } else {
        // A hint of another type still has to be consumed, or the entry could not be left and the
        // following ones not read.
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    if (r < 0) return r;
    sd_bus_message_exit_container(m);
    sd_bus_message_read(m, "i", &n.expireTimeout);
    std::uint32_t id = 0;
    {
      std::lock_guard lock(server.mutex_);
      server.received_.push_back(std::move(n));
      // The list's new size serves as the id, so the first notification gets 1 and an id is never
      // 0.
      id = static_cast<std::uint32_t>(server.received_.size());
    }
    // Signalled after the lock is released, so a woken WaitFor can take the mutex straight away.
    server.arrived_.notify_all();
    return sd_bus_reply_method_return(m, "u", id);
  }
  static int OnCapabilities(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "as", 2, "body", "icon-static");
  }
  static int OnInformation(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "ssss", "test-notifications", "tests", "1.0", "1.2");
  }

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<ReceivedNotification> received_;
  std::thread thread_;
};

}  // namespace truck::testing
