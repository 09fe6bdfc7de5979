// A small icon by the kind of a move command.
import {
  ArrowDown,
  ArrowDownLeft,
  ArrowDownRight,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowUpLeft,
  ArrowUpRight,
  Code,
  Eye,
  Footprints,
  Gauge,
  Hourglass,
  Image,
  RotateCw,
  Settings2,
  Shuffle,
  ToggleLeft,
  Volume2,
  MoveVertical,
} from "lucide-react";
import type { LucideIcon } from "lucide-react";

const BY_CODE: Record<number, LucideIcon> = {
  1: ArrowDown,
  2: ArrowLeft,
  3: ArrowRight,
  4: ArrowUp,
  5: ArrowDownLeft,
  6: ArrowDownRight,
  7: ArrowUpLeft,
  8: ArrowUpRight,
  9: Shuffle,
  14: MoveVertical,
  15: Hourglass,
  27: ToggleLeft,
  28: ToggleLeft,
  29: Gauge,
  30: Gauge,
  41: Image,
  42: Eye,
  43: Eye,
  44: Volume2,
  45: Code,
};

function iconOf(code: unknown): LucideIcon {
  if (typeof code !== "number") return Settings2;
  if (BY_CODE[code]) return BY_CODE[code];
  if (code >= 10 && code <= 13) return Footprints;
  if (code >= 16 && code <= 26) return RotateCw;
  return Settings2;
}

export function StepIcon({ code }: { code: unknown }) {
  const Icon = iconOf(code);
  return <Icon aria-hidden="true" className="size-3.5 shrink-0 text-slate-400" />;
}
