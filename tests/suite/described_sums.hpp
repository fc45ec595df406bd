#pragma once
// One fixture of described records that hold a described sum (PLATFORM_SUM)
// and a plain std::variant in every position a record's field may put them:
// a field, a std::vector's and a std::deque's element, a std::optional's
// value, a std::map's value, and a field of a nested record. The tests of
// described_sums_*_test.cpp run it through every codec family over described
// types: orvane's typed decoders and encoders on each road and its generated
// codecs, brickle on both decoding roads, brickle-text (on records that add text fields to it),
// assayon's generation, shrinking and printing, and platform::show.
//
// SUITE_SUMS_FIXTURE(ns) declares the family in namespace ns, so that a copy
// may be given orvane's generated codecs (ORVANE_DERIVE_JSON) beside the
// generic ones.

#include <platform/forms/describe.hpp>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#define SUITE_SUMS_FIXTURE(ns)                                                                        \
  namespace ns {                                                                                      \
  struct Click {                                                                                      \
    std::string target;                                                                               \
    long long at = 0;                                                                                 \
    friend bool operator==(const Click&, const Click&) = default;                                     \
  };                                                                                                  \
  PLATFORM_RECORD(Click, "Sums", target, at)                                                          \
  struct View {                                                                                       \
    std::string page;                                                                                 \
    bool fresh = false;                                                                               \
    friend bool operator==(const View&, const View&) = default;                                       \
  };                                                                                                  \
  PLATFORM_RECORD(View, "Sums", page, fresh)                                                          \
  using Event = std::variant<Click, View>;                                                            \
  PLATFORM_SUM(Event, "Sums")                                                                         \
  /* not described: each library's own std::variant codec */                                          \
  using Plain = std::variant<long long, std::string>;                                                 \
  struct Inner {                                                                                      \
    Event event;                                                                                      \
    Plain plain;                                                                                      \
    friend bool operator==(const Inner&, const Inner&) = default;                                     \
  };                                                                                                  \
  PLATFORM_RECORD(Inner, "Sums", event, plain)                                                        \
  struct Holder {                                                                                     \
    Event event;                                                                                      \
    Plain plain;                                                                                      \
    std::vector<Event> events;                                                                        \
    std::vector<Plain> plains;                                                                        \
    std::deque<Event> eventQueue;                                                                     \
    std::deque<Plain> plainQueue;                                                                     \
    std::optional<Event> maybeEvent;                                                                  \
    std::optional<Plain> maybePlain;                                                                  \
    std::map<std::string, Event> eventsByName;                                                        \
    std::map<std::string, Plain> plainsByName;                                                        \
    Inner inner;                                                                                      \
    friend bool operator==(const Holder&, const Holder&) = default;                                   \
  };                                                                                                  \
  PLATFORM_RECORD(Holder, "Sums", event, plain, events, plains, eventQueue, plainQueue, maybeEvent,   \
                  maybePlain, eventsByName, plainsByName, inner)                                      \
  /* A value with every position filled, and one with every position empty. */                        \
  inline Holder fullHolder() {                                                                        \
    Holder h;                                                                                         \
    h.event = Click{"buy", 7};                                                                        \
    h.plain = std::string("p");                                                                       \
    h.events = {View{std::string("/a"), true}, Click{"x", -1}};                                    \
    h.plains = {Plain(3LL), Plain(std::string("q"))};                                                 \
    h.eventQueue = {Click{"", 0}, View{std::string("\u00e9"), false}};                             \
    h.plainQueue = {Plain(std::string("")), Plain(-4LL)};                                             \
    h.maybeEvent = View{std::string("/m"), true};                                                  \
    h.maybePlain = Plain(5LL);                                                                        \
    h.eventsByName = {{"k", Click{"c", 2}}, {"v", View{std::string("/v"), false}}};                \
    h.plainsByName = {{"n", Plain(6LL)}, {"s", Plain(std::string("t"))}};                             \
    h.inner = Inner{View{std::string("/in"), true}, Plain(std::string("in"))};                     \
    return h;                                                                                         \
  }                                                                                                   \
  inline Holder emptyHolder() { return Holder{}; }                                                    \
  }
