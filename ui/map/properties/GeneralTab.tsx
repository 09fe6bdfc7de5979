// Name, place in the tree, display name, tileset, size, edge wrapping and dashing.
import { useTranslation } from "react-i18next";
import { AlertTriangle } from "lucide-react";
import { NumberInput, Select, TextInput, Toggle } from "../../foundation/controls";
import { numberedLabel, readWhole } from "./mapProperties";
import type { FieldVisibility, MapPropertiesForm, NamedMap } from "./mapProperties";

export interface GeneralTabProps {
  form: MapPropertiesForm;
  update: (patch: Partial<MapPropertiesForm>) => void;
  shown: FieldVisibility;
  parents: readonly NamedMap[];
  tilesets: readonly NamedMap[];
  /** The map's own size, to warn about a resize. */
  oldWidth: number;
  oldHeight: number;
}

const TILE_PX = 32;
const SCROLL_TYPES = ["scrollTypeNoWrap", "scrollTypeWrapVert", "scrollTypeWrapHoriz", "scrollTypeWrapBoth"];

export function GeneralTab({ form, update, shown, parents, tilesets, oldWidth, oldHeight }: GeneralTabProps) {
  const { t } = useTranslation();
  const resized = form.width !== oldWidth || form.height !== oldHeight;
  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-2 gap-4">
        <TextInput
          label={t("mapProperties.mapNameLabel")}
          description={t("mapProperties.mapNameDesc")}
          placeholder={t("mapProperties.mapNamePlaceholder")}
          value={form.name}
          onChange={(event) => update({ name: event.target.value })}
        />
        {shown.displayName && (
          <TextInput
            label={t("mapProperties.displayNameLabel")}
            description={t("mapProperties.displayNameDesc")}
            placeholder={t("mapProperties.displayNamePlaceholder")}
            value={form.display_name}
            onChange={(event) => update({ display_name: event.target.value })}
          />
        )}
        <Select
          label={t("mapProperties.parentMapLabel")}
          description={t("mapProperties.parentMapDesc")}
          value={form.parent_id}
          onChange={(event) => update({ parent_id: Number(event.target.value) })}
          options={[
            { value: 0, label: t("mapProperties.rootMapOption") },
            ...parents.map((map) => ({ value: map.id, label: numberedLabel(map.id, map.name) })),
          ]}
        />
        {shown.tileset && (
          <Select
            label={t("mapProperties.tilesetLabel")}
            description={t("mapProperties.tilesetDesc")}
            value={form.tileset_id}
            onChange={(event) => update({ tileset_id: Number(event.target.value) })}
            options={tilesets.map((tileset) => ({
              value: tileset.id,
              label: numberedLabel(tileset.id, tileset.name || t("mapProperties.unnamedTileset")),
            }))}
          />
        )}
      </div>
      <section className="rounded-lg border border-slate-200 p-3 dark:border-white/10">
        <div className="mb-2 flex items-center justify-between">
          <h3 className="text-xs font-bold">{t("mapProperties.dimensionsSection")}</h3>
          <span className="font-mono text-[10px] text-slate-500">
            {t("mapProperties.dimensionsTotal", {
              tiles: form.width * form.height,
              width: form.width * TILE_PX,
              height: form.height * TILE_PX,
            })}
          </span>
        </div>
        <div className="grid grid-cols-2 gap-4">
          <NumberInput
            label={t("mapProperties.widthLabel")}
            unit={t("mapProperties.tilesUnit")}
            min={1}
            max={500}
            value={form.width}
            onChange={(event) => update({ width: readWhole(event.target.value, "size") })}
          />
          <NumberInput
            label={t("mapProperties.heightLabel")}
            unit={t("mapProperties.tilesUnit")}
            min={1}
            max={500}
            value={form.height}
            onChange={(event) => update({ height: readWhole(event.target.value, "size") })}
          />
        </div>
        {resized && (
          <p role="alert" className="mt-2 flex items-center gap-1.5 text-[11px] text-amber-600 dark:text-amber-400">
            <AlertTriangle className="size-3.5 shrink-0" />
            {t("mapProperties.resizingWarning", {
              oldW: oldWidth,
              oldH: oldHeight,
              newW: form.width,
              newH: form.height,
            })}
          </p>
        )}
      </section>
      <div className="grid grid-cols-2 gap-4">
        <Select
          label={t("mapProperties.scrollTypeLabel")}
          description={t("mapProperties.scrollTypeDesc")}
          value={form.scroll_type}
          onChange={(event) => update({ scroll_type: Number(event.target.value) })}
          options={SCROLL_TYPES.map((key, value) => ({ value, label: t(`mapProperties.${key}`) }))}
        />
        <Toggle
          checked={form.disable_dashing}
          onChange={(disable_dashing) => update({ disable_dashing })}
          title={t("mapProperties.disableDashingTitle")}
          description={t("mapProperties.disableDashingDesc")}
          className="self-end"
        />
      </div>
    </div>
  );
}
