// One map's settings in four tabs. The dialog only collects and checks the values; the caller's
// onSave writes them, and the dialog stays open with the error when that fails.
import { useEffect, useEffectEvent, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import { Modal, NumberInput } from "../../foundation/controls";
import { errorText } from "../../foundation/host";
import { padMapId } from "../tree";
import type { MapInfosPlain } from "../tree";
import { AudioTab } from "./AudioTab";
import { GeneralTab } from "./GeneralTab";
import { ParallaxTab } from "./ParallaxTab";
import { fieldVisibility, handOver, parentChoices, readWhole, startForm, tilesetChoices } from "./mapProperties";
import type { MapPropertiesForm, MapPropertiesValues, NamedMap, PlainMap } from "./mapProperties";

export interface MapPropertiesDialogProps {
  isOpen: boolean;
  onClose: () => void;
  projectPath: string;
  mapId: number;
  mapName?: string;
  mapData: PlainMap;
  tilesets?: readonly Record<string, unknown>[];
  engineType: string;
  mapInfos: MapInfosPlain;
  mapList?: readonly NamedMap[];
  onSave: (values: MapPropertiesValues) => Promise<void> | void;
}

type Tab = "general" | "parallax" | "audio" | "notes";

const NO_TILESETS: readonly Record<string, unknown>[] = [];
const NO_MAPS: readonly NamedMap[] = [];

export function MapPropertiesDialog({
  isOpen,
  onClose,
  projectPath,
  mapId,
  mapName,
  mapData,
  tilesets = NO_TILESETS,
  engineType,
  mapInfos,
  mapList = NO_MAPS,
  onSave,
}: MapPropertiesDialogProps) {
  const { t } = useTranslation();
  const [form, setForm] = useState<MapPropertiesForm>(() => startForm(mapId, mapName, mapData, mapInfos));
  const [tab, setTab] = useState<Tab>("general");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");

  // Read afresh each time the dialog opens; a new map object while it is open resets nothing.
  const resetForm = useEffectEvent(() => {
    setForm(startForm(mapId, mapName, mapData, mapInfos));
    setTab("general");
    setError("");
  });
  useEffect(() => {
    if (isOpen) resetForm();
  }, [isOpen]);

  const shown = useMemo(() => fieldVisibility(engineType, tilesets, mapData), [engineType, tilesets, mapData]);
  const parents = useMemo(() => parentChoices(mapId, mapList, mapInfos), [mapId, mapList, mapInfos]);
  const tilesetList = useMemo(() => tilesetChoices(tilesets), [tilesets]);
  const update = (patch: Partial<MapPropertiesForm>) => setForm((old) => ({ ...old, ...patch }));

  const save = async () => {
    setSaving(true);
    setError("");
    try {
      await onSave(handOver(mapId, form, shown));
      onClose();
    } catch (failure) {
      console.error("Failed to save map properties:", failure);
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const tabs: { id: Tab; label: string; dot: boolean }[] = [
    { id: "general", label: t("mapProperties.tabGeneral"), dot: false },
    { id: "parallax", label: t("mapProperties.tabParallax"), dot: form.parallax_name.trim() !== "" },
    { id: "audio", label: t("mapProperties.tabAudio"), dot: form.autoplay_bgm || form.autoplay_bgs },
    { id: "notes", label: t("mapProperties.tabNotes"), dot: false },
  ];
  const tabProps = { form, update, projectPath, engineType };

  return (
    <Modal isOpen={isOpen} onClose={onClose} className="max-h-[90vh] max-w-3xl" ariaLabel={t("mapProperties.title")}>
      <div className="flex items-center justify-between border-b border-slate-200 px-5 py-3 dark:border-white/10">
        <div className="flex items-baseline gap-2">
          <h2 className="text-sm font-bold">{t("mapProperties.title")}</h2>
          <span className="font-mono text-xs text-slate-500">Map{padMapId(mapId)}</span>
        </div>
        <button
          type="button"
          onClick={onClose}
          title={t("mapProperties.close")}
          aria-label={t("mapProperties.close")}
          className="rounded p-1 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
        >
          <X className="size-4" />
        </button>
      </div>
      <div role="tablist" className="flex gap-1 border-b border-slate-200 px-4 dark:border-white/10">
        {tabs.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-selected={tab === entry.id}
            onClick={() => setTab(entry.id)}
            className={[
              "flex items-center gap-1.5 border-b-2 px-3 py-2 text-xs font-semibold",
              tab === entry.id
                ? "border-amber-500 text-amber-600"
                : "border-transparent text-slate-500 hover:text-slate-700",
            ].join(" ")}
          >
            {entry.label}
            {entry.dot && <span data-testid={`${entry.id}-dot`} className="size-1.5 rounded-full bg-amber-500" />}
          </button>
        ))}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-5">
        {tab === "general" && (
          <GeneralTab
            form={form}
            update={update}
            shown={shown}
            parents={parents}
            tilesets={tilesetList}
            oldWidth={typeof mapData.width === "number" ? mapData.width : 20}
            oldHeight={typeof mapData.height === "number" ? mapData.height : 15}
          />
        )}
        {tab === "parallax" && <ParallaxTab {...tabProps} />}
        {tab === "audio" && <AudioTab {...tabProps} />}
        {tab === "notes" && <NotesTab form={form} update={update} />}
      </div>
      <div className="flex items-center gap-3 border-t border-slate-200 px-5 py-3 dark:border-white/10">
        {error && (
          <p role="alert" className="min-w-0 flex-1 text-xs text-red-600 dark:text-red-400">
            {t("mapProperties.saveFailed", { error })}
          </p>
        )}
        <div className="ml-auto flex gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-md px-3 py-1.5 text-xs hover:bg-slate-100 dark:hover:bg-white/5"
          >
            {t("mapProperties.cancel")}
          </button>
          <button
            type="button"
            disabled={saving}
            onClick={() => void save()}
            className="rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600 disabled:opacity-60"
          >
            {saving ? t("mapProperties.applying") : t("mapProperties.saveProperties")}
          </button>
        </div>
      </div>
    </Modal>
  );
}

function NotesTab({ form, update }: { form: MapPropertiesForm; update: (patch: Partial<MapPropertiesForm>) => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      <NumberInput
        label={t("mapProperties.encounterStepsLabel")}
        description={t("mapProperties.encounterStepsDesc")}
        min={1}
        max={999}
        value={form.encounter_step}
        onChange={(event) => update({ encounter_step: readWhole(event.target.value, "encounter") })}
        className="max-w-48"
      />
      <label className="flex flex-col">
        <span className="mb-1 text-xs font-semibold text-slate-700 dark:text-slate-200">
          {t("mapProperties.noteLabel")}
        </span>
        <textarea
          rows={5}
          value={form.note}
          placeholder={t("mapProperties.notePlaceholder")}
          onChange={(event) => update({ note: event.target.value })}
          className="rounded-md border border-slate-300 bg-white px-3 py-2 text-xs outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5"
        />
      </label>
    </div>
  );
}
