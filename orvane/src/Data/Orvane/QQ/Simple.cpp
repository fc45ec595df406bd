// JSON literals written in the source: the text parsed into a Value, its
// surrogate escapes replaced, and the quoter over it.
#include <Data/Orvane/QQ/Simple.hpp>

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/Internal/CallError.hpp>

namespace orvane::qq {

std::string replaceSurrogates(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  replaceSurrogates(in, out);
  return out;
}

platform::Either<std::string, Value> orvaneExp(std::string_view text) {
  const std::string bytes = replaceSurrogates(text);
  const internal::ParseResult r = internal::jsonEOF().runStrict(std::string_view(bytes));
  if (r.ok) return platform::Right(r.value);
  // "Error in $: " + the labels joined by " > " (and ": ") + the message.
  const std::string error = "Error in $: " + internal::strictSyntaxMessage(r.contexts, r.message);
  std::string out = "Error in orvaneExp: ";
  showQuoted(error, out);
  return platform::Left(std::move(out));
}

const Quoter& orvaneQQ() {
  static const Quoter q{
      [](std::string_view t) { return orvaneExp(t); },
      [](std::string_view) -> platform::Either<std::string, Value> {
        return platform::Left(std::string("No quotePat defined for jsonQQ"));
      },
      [](std::string_view) -> platform::Either<std::string, Value> {
        return platform::Left(std::string("No quoteType defined for jsonQQ"));
      },
      [](std::string_view) -> platform::Either<std::string, Value> {
        return platform::Left(std::string("No quoteDec defined for jsonQQ"));
      }};
  return q;
}

Value literalValue(std::string_view text) {
  platform::Either<std::string, Value> r = orvaneExp(text);
  if (r.isLeft()) throw CallError(r.left());
  return r.right();
}

}  // namespace orvane::qq
