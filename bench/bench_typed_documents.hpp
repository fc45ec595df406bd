/*
 * Gives the benchmarks C++ shapes to decode JSON into and encode it from. Each of the three
 * namespaces has its own root type, and all three roots are named Document. Small structs come
 * first and are nested by value in larger ones, so a root owns its whole tree. Both macros after a
 * struct take the member names as JSON keys: a member added, renamed or dropped must change in the
 * struct and in both lists, or the libraries no longer handle the same document. The std::optional
 * serializer stands above them all because the functions generated for nlohmann-json below rely on
 * it.
 */
#pragma once
// Structs for typed decoding and encoding of the corpus documents twitter.json
// and citm_catalog.json, and a struct of large containers. Each struct holds
// only members present in every record of its file; members that are null in
// some records are std::optional. Described once for orvane (through
// Boost.Describe, which Boost.JSON's value_to/value_from read too) and for
// nlohmann-json. (A user's `protected` flag is left out: it is a keyword.)

#include <platform/forms/describe.hpp>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

// nlohmann-json writes and reads std::optional as null or its value.
namespace nlohmann {
// A free to_json in namespace bench would not be found for a std::optional<std::string>, since
// argument-dependent lookup searches only std and nlohmann for it; specialising adl_serializer
// avoids that lookup. The specialisation has to be visible before the first conversion of an
// optional.
template <class T>
struct adl_serializer<std::optional<T>> {
  // An empty optional still produces its key, with null as the value, so a record has the same
  // keys whether or not the member is set.
  static void to_json(json& j, const std::optional<T>& x) {
    if (x) j = *x;
    else j = nullptr;
  }
  // Reached only when the key is present: the generated from_json fetches members with at(), which
  // throws on a missing key. An optional member may therefore be null, but not absent.
  static void from_json(const json& j, std::optional<T>& x) {
    // The reset matters when x already holds a value from earlier use. A value that is not null
    // must convert to T; a number where T is std::string makes get throw.
    if (j.is_null()) x.reset();
    else x = j.get<T>();
  }
};
}  // namespace nlohmann

namespace bench::twitter {

struct Metadata {
  std::string result_type;
  std::string iso_language_code;
};
// Both macros stay in the struct's own namespace, because nlohmann-json finds the generated
// functions by argument-dependent lookup there. Its default json type sorts keys, so it writes
// iso_language_code before result_type whatever the order of this list.
PLATFORM_RECORD(Metadata, "Bench", result_type, iso_language_code)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Metadata, result_type, iso_language_code)

struct Url {
  std::string url;
  std::string expanded_url;
  std::string display_url;
  // A vector rather than a fixed pair, so an array of any length decodes, at the price of a heap
  // allocation for each entry that is not empty.
  std::vector<long long> indices;
};
PLATFORM_RECORD(Url, "Bench", url, expanded_url, display_url, indices)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Url, url, expanded_url, display_url, indices)

struct Urls {
  // The wrapper mirrors one level of JSON nesting: {"description":{"urls":[]}} decodes to a
  // UserEntities whose description.urls is empty.
  std::vector<Url> urls;
};
PLATFORM_RECORD(Urls, "Bench", urls)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Urls, urls)

struct UserEntities {
  Urls description;
};
PLATFORM_RECORD(UserEntities, "Bench", description)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(UserEntities, description)

struct User {
  // No member has an initialiser, so a plain "User u;" leaves the numbers and flags indeterminate,
  // while "User u{};" sets them to zero and false.
  long long id;
  std::string id_str;
  std::string name;
  std::string screen_name;
  std::string location;
  std::string description;
  std::optional<std::string> url;
  // Status also has a member named entities, but of type Entities; the two JSON objects share a
  // key and differ in shape, so the types cannot be swapped.
  UserEntities entities;
  long long followers_count;
  long long friends_count;
  long long listed_count;
  std::string created_at;
  long long favourites_count;
  // Zero and null stay distinct: 0 decodes to an optional holding 0, null to an empty one, and
  // each is written back as it was read.
  std::optional<long long> utc_offset;
  std::optional<std::string> time_zone;
  bool geo_enabled;
  bool verified;
  long long statuses_count;
  std::string lang;
  bool contributors_enabled;
  bool is_translator;
  bool is_translation_enabled;
  std::string profile_background_color;
  std::string profile_background_image_url;
  std::string profile_background_image_url_https;
  bool profile_background_tile;
  std::string profile_image_url;
  std::string profile_image_url_https;
  std::string profile_link_color;
  std::string profile_sidebar_border_color;
  std::string profile_sidebar_fill_color;
  std::string profile_text_color;
  bool profile_use_background_image;
  bool default_profile;
  bool default_profile_image;
  bool following;
  bool follow_request_sent;
  bool notifications;
};
PLATFORM_RECORD(User, "Bench", id, id_str, name, screen_name, location, description, url, entities,
                followers_count, friends_count, listed_count, created_at, favourites_count, utc_offset,
                time_zone, geo_enabled, verified, statuses_count, lang, contributors_enabled, is_translator,
                is_translation_enabled, profile_background_color, profile_background_image_url,
                profile_background_image_url_https, profile_background_tile, profile_image_url,
                profile_image_url_https, profile_link_color, profile_sidebar_border_color,
                profile_sidebar_fill_color, profile_text_color, profile_use_background_image, default_profile,
                default_profile_image, following, follow_request_sent, notifications)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(User, id, id_str, name, screen_name, location, description, url, entities,
                                   followers_count, friends_count, listed_count, created_at, favourites_count,
                                   utc_offset, time_zone, geo_enabled, verified, statuses_count, lang,
                                   contributors_enabled, is_translator, is_translation_enabled,
                                   profile_background_color, profile_background_image_url,
                                   profile_background_image_url_https, profile_background_tile, profile_image_url,
                                   profile_image_url_https, profile_link_color, profile_sidebar_border_color,
                                   profile_sidebar_fill_color, profile_text_color, profile_use_background_image,
                                   default_profile, default_profile_image, following, follow_request_sent,
                                   notifications)

struct Hashtag {
  std::string text;
  std::vector<long long> indices;
};
PLATFORM_RECORD(Hashtag, "Bench", text, indices)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Hashtag, text, indices)

struct Mention {
  std::string screen_name;
  std::string name;
  long long id;
  std::string id_str;
  std::vector<long long> indices;
};
PLATFORM_RECORD(Mention, "Bench", screen_name, name, id, id_str, indices)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Mention, screen_name, name, id, id_str, indices)

struct Entities {
  // An empty array gives an empty vector. These are not optional, so null in place of an array is
  // an error for nlohmann-json.
  std::vector<Hashtag> hashtags;
  std::vector<Url> urls;
  std::vector<Mention> user_mentions;
};
PLATFORM_RECORD(Entities, "Bench", hashtags, urls, user_mentions)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Entities, hashtags, urls, user_mentions)

struct Status {
  Metadata metadata;
  std::string created_at;
  // Status ids exceed 2^53 (9007199254740992), beyond which a double skips integers, so the number
  // has to stay integral from parsing to writing. id_str is decoded separately, and nothing here
  // checks that the two agree.
  long long id;
  std::string id_str;
  std::string text;
  std::string source;
  bool truncated;
  // The five in_reply_to members are decoded independently; no rule here makes them all set or all
  // empty together.
  std::optional<long long> in_reply_to_status_id;
  std::optional<std::string> in_reply_to_status_id_str;
  std::optional<long long> in_reply_to_user_id;
  std::optional<std::string> in_reply_to_user_id_str;
  std::optional<std::string> in_reply_to_screen_name;
  // Held by value, so two statuses by one author carry two full copies of the User, strings
  // included.
  User user;
  long long retweet_count;
  long long favorite_count;
  Entities entities;
  bool favorited;
  bool retweeted;
  std::string lang;
};
PLATFORM_RECORD(Status, "Bench", metadata, created_at, id, id_str, text, source, truncated, in_reply_to_status_id,
                in_reply_to_status_id_str, in_reply_to_user_id, in_reply_to_user_id_str, in_reply_to_screen_name,
                user, retweet_count, favorite_count, entities, favorited, retweeted, lang)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Status, metadata, created_at, id, id_str, text, source, truncated,
                                   in_reply_to_status_id, in_reply_to_status_id_str, in_reply_to_user_id,
                                   in_reply_to_user_id_str, in_reply_to_screen_name, user, retweet_count,
                                   favorite_count, entities, favorited, retweeted, lang)

struct SearchMetadata {
  // The only floating-point member among the twitter types; every other number there is a long
  // long.
  double completed_in;
  long long max_id;
  std::string max_id_str;
  std::string next_results;
  std::string query;
  std::string refresh_url;
  long long count;
  long long since_id;
  std::string since_id_str;
};
PLATFORM_RECORD(SearchMetadata, "Bench", completed_in, max_id, max_id_str, next_results, query, refresh_url, count,
                since_id, since_id_str)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SearchMetadata, completed_in, max_id, max_id_str, next_results, query,
                                   refresh_url, count, since_id, since_id_str)

struct Document {
  std::vector<Status> statuses;
  SearchMetadata search_metadata;
};
PLATFORM_RECORD(Document, "Bench", statuses, search_metadata)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Document, statuses, search_metadata)

}  // namespace bench::twitter

namespace bench::citm {

using Names = std::map<std::string, std::string>;

struct Event {
  std::optional<std::string> description;
  long long id;
  std::optional<std::string> logo;
  std::string name;
  // The camel-case names are the document's own keys; restyling them would change the JSON that is
  // read and written.
  std::vector<long long> subTopicIds;
  std::optional<std::string> subjectCode;
  std::optional<std::string> subtitle;
  std::vector<long long> topicIds;
};
PLATFORM_RECORD(Event, "Bench", description, id, logo, name, subTopicIds, subjectCode, subtitle, topicIds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Event, description, id, logo, name, subTopicIds, subjectCode, subtitle, topicIds)

struct Price {
  long long amount;
  long long audienceSubCategoryId;
  long long seatCategoryId;
};
PLATFORM_RECORD(Price, "Bench", amount, audienceSubCategoryId, seatCategoryId)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Price, amount, audienceSubCategoryId, seatCategoryId)

struct Area {
  long long areaId;
  std::vector<long long> blockIds;
};
PLATFORM_RECORD(Area, "Bench", areaId, blockIds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Area, areaId, blockIds)

struct SeatCategory {
  // Deepest nesting of the catalogue: a Performance holds seat categories, each holds areas, and
  // each area holds block ids, every level a vector of its own.
  std::vector<Area> areas;
  long long seatCategoryId;
};
PLATFORM_RECORD(SeatCategory, "Bench", areas, seatCategoryId)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SeatCategory, areas, seatCategoryId)

struct Performance {
  long long eventId;
  long long id;
  std::optional<std::string> logo;
  std::optional<std::string> name;
  std::vector<Price> prices;
  std::vector<SeatCategory> seatCategories;
  std::optional<std::string> seatMapImage;
  long long start;
  std::string venueCode;
};
PLATFORM_RECORD(Performance, "Bench", eventId, id, logo, name, prices, seatCategories, seatMapImage, start, venueCode)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Performance, eventId, id, logo, name, prices, seatCategories, seatMapImage,
                                   start, venueCode)

struct Document {
  // A std::map iterates in byte order of its keys, so encoding follows that order and not the
  // source text's: "10" comes before "9".
  Names areaNames;
  Names audienceSubCategoryNames;
  Names blockNames;
  // JSON keys are strings, so the map is keyed by text although each Event also has a numeric id;
  // nothing here checks that they match.
  std::map<std::string, Event> events;
  std::vector<Performance> performances;
  Names seatCategoryNames;
  Names subTopicNames;
  Names subjectNames;
  Names topicNames;
  // Ids are text as keys but numbers inside the arrays: {"12":[3,4]} becomes the entry "12" with
  // the vector {3, 4}.
  std::map<std::string, std::vector<long long>> topicSubTopics;
  Names venueNames;
};
PLATFORM_RECORD(Document, "Bench", areaNames, audienceSubCategoryNames, blockNames, events, performances,
                seatCategoryNames, subTopicNames, subjectNames, topicNames, topicSubTopics, venueNames)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Document, areaNames, audienceSubCategoryNames, blockNames, events, performances,
                                   seatCategoryNames, subTopicNames, subjectNames, topicNames, topicSubTopics,
                                   venueNames)

}  // namespace bench::citm

namespace bench::containers {

// 10^6 doubles and a map of 10^5 entries.
struct Document {
  // The sizes given above are not enforced by the type; the code that fills the struct sets them.
  std::vector<double> samples;
  std::map<std::string, long long> counts;
};
PLATFORM_RECORD(Document, "Bench", samples, counts)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Document, samples, counts)

}  // namespace bench::containers
