// The parameters of every insertable command as each engine's own editor writes them and its
// interpreter reads them, position by position: numbers (int), true or false (bool), texts, a list
// of texts, nil, and the classes of the objects (XP's sounds are all AudioFile). "varies" marks a
// code whose count the engine's own data varies by its first parameters; "absent" one the engine
// has no command for (its interpreter passes over it).

/** The kinds separated by blanks (empty: no parameters), or "varies", or "absent". */
export type EngineShape = string;

const INT6 = "int int int int int int";
const PICTURE = "int text int int int int int int int int";

// What all three engines write alike.
const COMMON: Record<number, EngineShape> = {
  102: "texts int",
  103: "int int",
  108: "text",
  111: "varies",
  112: "",
  113: "",
  115: "",
  117: "int",
  118: "text",
  119: "text",
  121: "int int int",
  122: "varies",
  123: "text int",
  124: "varies",
  125: "int int int",
  126: "int int int int",
  129: "int int int",
  221: "",
  231: PICTURE,
  233: "int int",
  235: "int",
  242: "int",
  246: "int",
  251: "",
  303: "int int",
  319: "int int int",
  320: "int text",
  321: "int int",
  322: "int text int text int",
  331: "int int int int bool",
  332: "int int int int",
  333: "int int int",
  334: "int",
  335: "int",
  336: "int int",
  340: "",
  351: "",
  352: "",
  353: "",
  354: "",
  355: "text",
};

const XP: Record<number, EngineShape> = {
  ...COMMON,
  101: "text",
  104: "int int",
  105: "int",
  106: "int",
  116: "",
  127: "int int int int",
  128: "int int int int",
  131: "text",
  132: "AudioFile",
  133: "AudioFile",
  134: "int",
  135: "int",
  136: "int",
  // Designation, map, x, y, direction, fade.
  201: INT6,
  202: "int int int int int",
  203: "int int int",
  // Panorama (kind, name, hue), fog (eight) or battleback (kind, name).
  204: "varies",
  205: "Tone int",
  206: "int int",
  207: "int int",
  208: "int",
  209: "int MoveRoute",
  210: "",
  222: "text",
  223: "Tone int",
  224: "Color int",
  225: "int int int",
  232: "int int int int int int int int int int",
  234: "int Tone int",
  236: "int int int",
  241: "AudioFile",
  245: "AudioFile",
  247: "",
  248: "",
  249: "AudioFile",
  250: "AudioFile",
  301: "int bool bool",
  302: "int int",
  311: "int int int int bool",
  312: "int int int int",
  313: "int int int",
  314: "int",
  315: "int int int int",
  316: "int int int int",
  317: "int int int int int",
  318: "int int int",
  337: "int int int",
  338: "int int int int",
  339: INT6,
};

// What VX and VX Ace write alike.
const VX_FAMILY: Record<number, EngineShape> = {
  ...COMMON,
  101: "text int int int",
  // Held with four parameters and with five (the fifth: whether equipped ones count too).
  127: "varies",
  128: "varies",
  202: "int int int int int",
  203: "int int int int int",
  204: "int int int",
  205: "int MoveRoute",
  206: "",
  211: "int",
  214: "",
  222: "",
  223: "Tone int bool",
  224: "Color int bool",
  225: "int int int bool",
  230: "int",
  // The second entry, a name, is never read: the editor leaves it nil.
  232: "int nil int int int int int int int int int bool",
  234: "int Tone int bool",
  241: "BGM",
  243: "",
  244: "",
  245: "BGS",
  249: "ME",
  250: "SE",
  301: "int int bool bool",
  337: "int int",
  // Neither engine deals damage by command.
  338: "absent",
};

const VX: Record<number, EngineShape> = {
  ...VX_FAMILY,
  // Select Item and Show Scrolling Text came with VX Ace.
  104: "absent",
  105: "absent",
  // No fade.
  201: "int int int int int",
  212: "int int",
  213: "int int",
  236: "int int int bool",
  302: "int int",
  311: "int int int int bool",
  312: "int int int int",
  313: "int int int",
  314: "int",
  315: "int int int int bool",
  316: "int int int int bool",
  317: "int int int int int",
  318: "int int int",
  339: INT6,
};

// VX Ace names the actor of 311 to 318 by a fixed id or a variable first.
const VXACE: Record<number, EngineShape> = {
  ...VX_FAMILY,
  104: "int",
  105: "int bool",
  201: INT6,
  212: "int int bool",
  213: "int int bool",
  236: "Symbol int int bool",
  302: "int int int int bool",
  311: "int int int int int bool",
  312: "int int int int int",
  313: "int int int int",
  314: "int int",
  315: "int int int int int bool",
  316: "int int int int int bool",
  317: INT6,
  318: "int int int int",
  339: "int int int int",
};

export const ENGINE_COMMAND_SHAPES: Record<"xp" | "vx" | "vxace", Record<number, EngineShape>> = {
  xp: XP,
  vx: VX,
  vxace: VXACE,
};
