// The System screen's edits of System.yaml that depend on the engine or on what is stored.
import { isMap, isSeq } from "yaml";
import { isRecord, XP_SYSTEM_SOUND_KEYS, objectDefaults } from "../../foundation/model";
import type { SoundChoice, SystemDocument } from "../systemFile/systemDocument";
import { readTone, type ToneChannel } from "./systemModel";

/** XP keeps the currency in its words, VX in its terms; VX Ace at the root, and in the terms when they hold one. */
export function setSystemCurrency(system: SystemDocument, text: string): void {
  if (system.engine === "xp") return system.setNested("words", "gold", text);
  if (system.engine === "vx") return system.setNested("terms", "gold", text);
  system.setRoot("currency_unit", text);
  const terms = system.plain.terms;
  if (isRecord(terms) && "gold" in terms) system.setNested("terms", "gold", text);
}

/** A list keeps being a list; a Tone keeps its tag; without one, a Tone of zeros comes first. */
export function setToneChannel(system: SystemDocument, channel: ToneChannel, value: number): void {
  const node = system.node("window_tone");
  if (isSeq(node)) {
    const tone = readTone(system.plain.window_tone);
    tone[channel] = value;
    system.setRoot("window_tone", [tone.red, tone.green, tone.blue, tone.gray]);
  } else if (isMap(node)) {
    system.setNested("window_tone", channel, value);
  } else {
    system.setRoot("window_tone", { red: 0, green: 0, blue: 0, gray: 0, [channel]: value });
  }
}

/** A sound slot: XP's own key, or the slot of the `sounds` list. */
export function setSlotSound(system: SystemDocument, slot: number, choice: SoundChoice): void {
  if (system.engine === "xp") system.setSound(XP_SYSTEM_SOUND_KEYS[slot], choice);
  else system.setSoundSlot(slot, choice);
}

function battlers(system: SystemDocument): unknown[] {
  return Array.isArray(system.plain.test_battlers) ? system.plain.test_battlers : [];
}

/** A new battler holds what the engine reads of one: slot keys on XP and VX, `equips` on VX Ace. */
export function addTestBattler(system: SystemDocument): void {
  const known = objectDefaults(system.engine, "testBattler");
  const battler = Object.keys(known).length > 0 ? known : { actor_id: 1, level: 1, equips: [0, 0, 0, 0, 0] };
  system.setRoot("test_battlers", [...battlers(system), battler]);
}

export function removeTestBattler(system: SystemDocument, index: number): void {
  system.setRoot(
    "test_battlers",
    battlers(system).filter((_, i) => i !== index),
  );
}
