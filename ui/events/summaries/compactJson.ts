// Compact JSON of a value, only as far as a summary shows it: writing stops once enough text is
// there, so huge, deeply nested or self-referencing values cost no more than short ones.

class Full extends Error {}

interface Writer {
  parts: string[];
  length: number;
  stopAt: number;
}

function put(writer: Writer, text: string): void {
  writer.parts.push(text);
  writer.length += text.length;
  if (writer.length >= writer.stopAt) throw new Full();
}

function putString(writer: Writer, text: string): void {
  // Escaping only lengthens a text, so its head is all the summary can show.
  put(writer, JSON.stringify(text.length > writer.stopAt ? text.slice(0, writer.stopAt) : text));
}

function write(writer: Writer, value: unknown, inArray: boolean): boolean {
  switch (typeof value) {
    case "string":
      putString(writer, value);
      return true;
    case "number":
      put(writer, Number.isFinite(value) ? String(value) : "null");
      return true;
    case "boolean":
      put(writer, value ? "true" : "false");
      return true;
    case "bigint":
      put(writer, value.toString());
      return true;
    case "object":
      break;
    default:
      // undefined, functions and symbols: null inside a list, left out of a mapping.
      if (inArray) put(writer, "null");
      return inArray;
  }
  if (value === null) {
    put(writer, "null");
    return true;
  }
  const withJson = value as { toJSON?: () => unknown };
  if (typeof withJson.toJSON === "function") {
    let converted: unknown;
    try {
      converted = withJson.toJSON();
    } catch {
      converted = null;
    }
    return write(writer, converted, inArray);
  }
  if (Array.isArray(value)) {
    put(writer, "[");
    for (let i = 0; i < value.length; i++) {
      if (i > 0) put(writer, ",");
      write(writer, value[i], true);
    }
    put(writer, "]");
    return true;
  }
  put(writer, "{");
  let first = true;
  for (const key of Object.keys(value)) {
    const item = (value as Record<string, unknown>)[key];
    if (item === undefined || typeof item === "function" || typeof item === "symbol") continue;
    put(writer, first ? "" : ",");
    first = false;
    putString(writer, key);
    put(writer, ":");
    write(writer, item, false);
  }
  put(writer, "}");
  return true;
}

/** The compact JSON text of a value cut after its first `limit` characters. */
export function compactJsonHead(value: unknown, limit: number): string {
  // A character takes at most two code units.
  const writer: Writer = { parts: [], length: 0, stopAt: limit * 2 + 1 };
  try {
    write(writer, value, false);
  } catch (error) {
    if (!(error instanceof Full)) return "";
  }
  const text = writer.parts.join("");
  if (text.length <= limit) return text;
  let end = 0;
  let count = 0;
  while (end < text.length && count < limit) {
    const unit = text.charCodeAt(end);
    end += unit >= 0xd800 && unit <= 0xdbff && end + 1 < text.length ? 2 : 1;
    count++;
  }
  return text.slice(0, end);
}
