/*
 * Turns a format chosen at run time into its record type and renders that record's schema as text.
 */
#include "schema/json_schema.hpp"

#include <type_traits>

#include "schema/json_schema_mode.hpp"
#include "schema/json_schema_values.hpp"

namespace stagegen {

std::string jsonSchemaOf(DocumentFormat format) {
  return visitFormat(format, [&](auto record) {
    using Record = typename decltype(record)::type;
    // Made anew per call, because the walk gathers definitions in it.
    JsonSchemaWriter writer;
    return jsonSchemaText(writer.template documentSchema<Record>(formatName(format)));
  });
}

}  // namespace stagegen
