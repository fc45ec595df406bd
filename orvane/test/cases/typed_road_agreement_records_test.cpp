// The typed roads agree with the value road on records, sums under every
// encoding, unknown fields rejected and users' own decoders.

#include "../typed_road_agreement.hpp"

#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace agreement;

const std::string order =
    R"({"id":7,"customer":"Ann \u00e9","total":12.5,"paid":true,)"
    R"("items":[{"sku":"a-1","qty":2,"price":1.25},{"sku":"b","qty":1,"price":10e0}],"tags":["x","y"]})";

TEST(TypedRoadAgreement, Records) {
  const std::vector<std::string> docs = {
      order,
      // Optional fields: null, present, absent; fields in any order.
      R"({"tags":[],"items":[],"paid":false,"total":0,"customer":"","id":-1,"note":null})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[],"note":"n"})",
      // Unknown fields are skipped; repeated members: the first one wins and
      // a later one is never decoded.
      R"({"id":1,"zz":[1,{"a":2}],"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1,"id":"x","customer":"c","total":1,"paid":true,"items":[],"tags":[],"tags":7})",
      R"({"id":"x","id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      // A missing field, wrong types at depth, the first failing field.
      R"({"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[{"sku":"a","qty":1,"price":1},{"sku":"b","qty":"2","price":1}],"tags":[]})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[{"sku":"a","price":1}],"tags":[1]})",
      R"({"id":1.5,"customer":2,"total":"t","paid":null,"items":{},"tags":[null]})",
      // Numbers out of range, and the exponent limit of exact decoders.
      R"({"id":9223372036854775808,"customer":"c","total":1e400,"paid":true,"items":[],"tags":[]})",
      R"({"id":-9223372036854775808,"customer":"c","total":-1e-400,"paid":true,"items":[],"tags":[]})",
      R"({"id":1e1025,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1e18,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      // Invalid UTF-8 in a value and in a key.
      "{\"id\":1,\"customer\":\"\xC3\x28\",\"total\":1,\"paid\":true,\"items\":[],\"tags\":[]}",
      "{\"id\":1,\"\xFF\":1,\"customer\":\"c\",\"total\":1,\"paid\":true,\"items\":[],\"tags\":[]}",
      // Not an object; trailing text.
      "[]", "null", order + " x", order + " " + order,
  };
  agreeOnAll(Types<Order, GenOrder>{}, docs);
  // Truncated at every byte.
  agreeOnAll(Types<Order, GenOrder>{}, withPrefixes({order}));
}

TEST(TypedRoadAgreement, SumsUnderEveryEncoding) {
  const std::vector<std::string> docs = {
      // Tagged objects, with the default and other member names.
      R"({"tag":"Circle","radius":2})", R"({"tag":"Rect","w":3})", R"({"tag":"Rect","w":3,"h":null})",
      R"({"tag":"Dot"})", R"({"tag":"Pair","contents":[1,true]})", R"({"tag":"Wrapped","contents":"w"})",
      R"({"contents":"w","tag":"Wrapped","tag":"Dot"})", R"({"tag":"Nope"})", R"({"tag":1})", R"({"radius":2})",
      R"({"tag":"Pair","contents":[1]})", R"({"tag":"Pair"})", R"({"kind":"Circle","radius":2})",
      R"({"kind":"Pair","value":[7,false]})", R"({"kind":"Wrapped","value":"w"})", R"({"kind":"Dot"})",
      // Untagged values.
      R"({"radius":2.5})", R"({"w":1,"h":2})", "[]", "[1,true]", R"("w")", "2", "null",
      // Objects with a single field.
      R"({"Circle":{"radius":1}})", R"({"Dot":[]})", R"({"Pair":[1,false]})", R"({"Wrapped":"w"})",
      R"({"Circle":{"radius":1},"Dot":[]})", R"({})", R"({"Rect":{"w":"x"}})",
      // Two-element arrays.
      R"(["Circle",{"radius":1}])", R"(["Dot",[]])", R"(["Pair",[1,true]])", R"(["Wrapped","w"])",
      R"(["Wrapped"])", R"(["Nope",1])", R"([1,2])", R"(["Pair",[1,true],3])",
      // Truncated and malformed.
      R"({"tag":"Circle","radius":)", R"(["Pair",[1,tru])", "{\"Wrapped\":\"\xE2\x82\"}",
  };
  agreeOnAll(Types<Shape, TaggedShape, UntaggedShape, SingleFieldShape, TwoElemShape, Colour>{}, docs);
  agreeOnAll(Types<Shape, TaggedShape, UntaggedShape, SingleFieldShape, TwoElemShape, Colour,
                   std::vector<Colour>>{},
             {R"("Red")", R"("Blue")", R"("red")", R"(["Green","Red"])", R"({"tag":"Green"})"});
}

TEST(TypedRoadAgreement, UnknownFieldsRejected) {
  // The unknown keys are reported in ascending order before any field is
  // decoded; a repeated known key is no unknown one.
  const std::vector<std::string> docs = {
      R"({"a":1,"b":"x"})", R"({"a":1,"b":"x","c":true})", R"({"z":1,"a":1,"b":"x","y":2})",
      R"({"a":"wrong","zz":1,"b":2})", R"({"a":1,"a":"x","b":"x"})", R"({"b":"x"})", R"({"a":1,"b":"x","c":"x"})",
      R"({"a":1,"b":"x","":0})", "[1,\"x\"]", "{\"a\":1,\"b\":\"x\",\"\xC3\xA9\":0,\"e\":1}",
  };
  agreeOnAll(Types<Strict, GenericStrict>{}, docs);
}

TEST(TypedRoadAgreement, UsersDecodersOverTheirSubDocument) {
  const std::vector<std::string> docs = {
      R"({"at":21.5,"marks":[{"label":"a","n":1},{"n":2,"label":"b"}]})",
      R"({"at":21.5,"marks":[],"peak":30})", R"({"at":-300,"marks":[]})", R"({"at":"hot","marks":[]})",
      R"({"at":1,"marks":[{"label":"a"}]})", R"({"at":1,"marks":[{"label":"a","n":1.5}]})",
      R"({"at":1,"marks":[[]],"peak":null})", R"({"at":1,"marks":[{"label":"a","n":1}],"peak":-274})",
      R"({"at":1,"marks":[{"label":"a","n":1,"label":7}]})",
  };
  agreeOnAll(Types<Reading>{}, docs);
}

}  // namespace
