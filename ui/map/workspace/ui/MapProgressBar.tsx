// How far a long read or save of a large map got. It stands over the map without taking its
// clicks: the map can be looked at, and changed, while a save runs.
import { useTranslation } from "react-i18next";
import type { MapProgress } from "../session/workspaceState";

const LABELS: Record<MapProgress["kind"], string> = {
  opening: "maps.openingMapProgress",
  saving: "maps.savingMapProgress",
};

export function MapProgressBar({ progress }: { progress: MapProgress }) {
  const { t } = useTranslation();
  const percent = Math.round(progress.fraction * 100);
  const label = t(LABELS[progress.kind], { value: percent });
  return (
    <div
      className="pointer-events-none flex w-64 flex-col gap-1.5 rounded-md border border-slate-700 bg-slate-900/90 px-3 py-2 text-xs text-slate-300 shadow-lg"
      data-testid="map-progress"
    >
      <span>{label}</span>
      <div
        className="h-1.5 overflow-hidden rounded bg-slate-700"
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
      >
        <div className="h-full bg-blue-500" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}
